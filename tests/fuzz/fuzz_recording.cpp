// Recordings (format 2, and format 1 as it still reads): any bytes parse
// without fault, within the reader's bounds, and a recording that parses
// is written again by the recorder's own text functions into a file that
// parses to the same text.
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "fuzz/fuzz_target.h"
#include "game/replay.h"

namespace stompwick::fuzz {
const char* targetName()
{
    return "recording";
}
const std::vector<std::string>& dictionary()
{
    static const std::vector<std::string> words = {
        "\n", " ", "stompwick recording 2\n", "stompwick recording 1\n", "frame ", "sum ", "end\n", "key ",
        "up ", "release\n", "pointer ", "button press\n", "resize ", "detail ", "name \"", "%", "%2", "\"",
        "set sound ", "bind quit ", "pad-axis ", "leave\n", "score ", "data ", "seed ", "-1", "0",
        "2147483648", "18446744073709551616", "0x", std::string(5000, 'a'),
    };
    return words;
}
} // namespace stompwick::fuzz

namespace {

// The recording as the recorder would write it.
std::string textOf(const stompwick::Recording& r)
{
    using namespace stompwick;
    std::string text = headerText(r.header);
    if (!r.beforeStartUp.empty()) {
        RecordedFrame before;
        before.number = 0;
        before.inputs = r.beforeStartUp;
        text += frameText(before);
    }
    for (const RecordedFrame& f : r.frames) {
        text += frameText(f);
    }
    return r.complete ? text + "end\n" : text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace stompwick;
    using fuzz::require;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    Recording r;
    std::string error;
    if (!parseRecording(in, r, error, 1u << 20)) {
        require(!error.empty(), "a refused recording without a message");
        require(error.size() < 400, "a message that quotes too much of the file");
        return 0;
    }
    const std::string once = textOf(r);
    std::istringstream again(once);
    Recording back;
    require(parseRecording(again, back, error), "a recording written again does not parse");
    const std::string twice = textOf(back);
    if (twice != once) {
        std::size_t at = 0;
        while (at < once.size() && at < twice.size() && once[at] == twice[at]) {
            ++at;
        }
        const std::size_t line = once.rfind('\n', at) == std::string::npos ? 0 : once.rfind('\n', at) + 1;
        std::fprintf(stderr, "first written:  %s\nwritten again:  %s\n",
                     quotedForMessage(once.substr(line, 120)).c_str(), quotedForMessage(twice.substr(line, 120)).c_str());
    }
    require(twice == once, "a recording written again does not read back the same");
    require(back.complete == r.complete, "the end line was lost or made");
    return 0;
}
