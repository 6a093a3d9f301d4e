// The key-name table: any text of key names parses without fault, and the
// keys it names are written and read back the same.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "game/bindings.h"
#include "game/keys.h"

namespace stompwick::fuzz {
const char* targetName()
{
    return "key_names";
}
const std::vector<std::string>& dictionary()
{
    // Built once on the first call; the returned reference stays good for later calls.
    static const std::vector<std::string> words = {
        " ", "-", "Left", "Right", "Up", "Down", "F1", "F12", "F13", "A", "z", "0", "Keypad5", "Keypad",
        "Space", "Escape", "Ctrl", "Shift", "PadA", "PadBack", "PadDpadUp", "PadLeftStickLeft", "Minus",
        "\t", "\n", "\xC3\xAB",
    };
    return words;
}
} // namespace stompwick::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace stompwick;
    using fuzz::require;
    // Built from pointer and length, as the input has no terminator and may hold zero bytes.
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<int> keys;
    // Refused text is no fault: the checks below bind only text that parses.
    if (!parseKeyNames(text, keys)) {
        return 0;
    }
    for (const int code : keys) {
        int back = 0;
        require(!keyName(code).empty(), "a parsed key has no name");
        // Goes from code to name to code, so two spellings of one key may share a code.
        require(keyFromName(keyName(code), back) && back == code, "a key's name does not give the key back");
    }
    Bindings b;
    b.set(Action::pause, keys);
    std::vector<int> again;
    require(parseKeyNames(b.keyNames(Action::pause), again), "the names written for keys do not parse");
    // Compared with what the binding holds, not with the parsed list, so a change made by set()
    // itself does not fail here.
    require(again == b.keys(Action::pause), "the keys written do not read back the same");
    return 0;
}
