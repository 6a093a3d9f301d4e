// The settings file: any text parses without fault; what it gives is
// written and reads back the same, with no line that does not read; and
// every name the game accepts (made from the same bytes, as a paste or a
// recording would bring it) goes through the file unchanged.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_target.h"
#include "game/high_scores.h"
#include "game/settings.h"

namespace stompwick::fuzz {
const char* targetName()
{
    return "settings";
}
const std::vector<std::string>& dictionary()
{
    static const std::vector<std::string> words = {
        "\n", " ", "\t", "\r", "#", "\"", "%", "%2", "%00", "%22", "name ", "name \"", "bind ", "window ",
        "detail ", "sound ", "view ", "frame-rate ", "pad-dead-zone ", "-", "0", "1", "100000", "-100000",
        "2147483648", "turn-left ", "quit ", "Escape ", "PadA ", "Keypad5 ", "\xC3\xAB", "\xEF\xBF\xBD", "\xFF",
    };
    return words;
}
} // namespace stompwick::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace stompwick;
    using fuzz::require;
    const std::string text(reinterpret_cast<const char*>(data), size);
    int damaged = 0;
    std::string first;
    const Settings s = parseSettings(text, damaged, first);
    require((damaged == 0) == first.empty(), "a damage count without its first line, or the reverse");

    int again = 0;
    require(parseSettings(settingsText(s), again, first) == s, "what was read does not read back the same");
    require(again == 0, "the file the game writes has a line that does not read");

    Settings named;
    named.name = acceptedName("Anonymous", text, kPlayerNameMax);
    const Settings back = parseSettings(settingsText(named), again, first);
    require(again == 0, "a name the game accepts writes a line that does not read");
    require(back.name == named.name, "a name the game accepts does not read back exactly");
    require(back == named, "a name changed another setting");
    return 0;
}
