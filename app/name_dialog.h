// The "Name" dialog, in which the player types the name that goes into the
// high-score table.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

class Fl_Window;
class Fl_Input;

namespace stompwick {

// The name kept after the dialog's OK: the first `maxChars` characters of
// the entry, counted as UTF-8 characters so that a cut never splits one. An
// empty entry keeps the old name.
inline std::string acceptedName(const std::string& oldName, const std::string& entry, std::size_t maxChars)
{
    if (entry.empty()) {
        return oldName;
    }
    std::size_t chars = 0;
    std::size_t end = 0;
    while (end < entry.size() && chars < maxChars) {
        ++end;
        // Skip the continuation bytes of a multi-byte character.
        while (end < entry.size() && (static_cast<unsigned char>(entry[end]) & 0xC0) == 0x80) {
            ++end;
        }
        ++chars;
    }
    return entry.substr(0, end);
}

class NameDialog {
public:
    NameDialog();
    ~NameDialog();
    NameDialog(const NameDialog&) = delete;
    NameDialog& operator=(const NameDialog&) = delete;

    // Shows the dialog over the given window with the current player name
    // and waits until it is closed; OK stores the entry as the player name.
    void choose(const Fl_Window& over);

private:
    static void onOk(void* self);
    static void onCancel(void* self);

    std::unique_ptr<Fl_Window> window_;
    Fl_Input* input_ = nullptr;
};

} // namespace stompwick
