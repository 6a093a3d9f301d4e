/*
 * Picks one printable name for an action from the codes bound to it, trying named keyboard keys
 * before it settles for the first label of any kind.
 */
#include "ui/bound_keys.h"

#include <cctype>

#include "game/keys.h"

namespace stompwick {

std::string boundKeyName(const Bindings& bindings, Action a, bool lower)
{
    std::string name;
    for (int k : bindings.keys(a)) {
        if (!isPadCode(k) && !keyName(k).empty()) {
            name = keyName(k);
            break;
        }
    }
    if (name.empty()) {
        for (int k : bindings.keys(a)) {
            if (!keyLabel(k).empty()) {
                return keyLabel(k);
            }
        }
        return "-";
    }
    if (lower) {
        for (char& c : name) {
            // Without the cast, a byte above 127 could reach tolower as a negative int, which is
            // undefined.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return name;
}

} // namespace stompwick
