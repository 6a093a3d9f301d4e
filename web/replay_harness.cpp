// The game library in WebAssembly, checked against the desktop: replays a
// recording through the same replay runner and frame driver as
// `stompwick-shot --replay` and prints the same verdict, or runs the attract
// mode for a number of frames and records it, for the desktop to replay.
// The page or the node runner puts the files into the module's file system
// (the data files are packed with it in stompwick.data/) and calls main:
//
//   replay FILE                      exit 0 in sync, 1 out of sync, 2 unreadable
//   record SEED FRAMES FILE [DATE]   exit 0 when the recording is written;
//                                    from noon of DATE (YYYY-MM-DD) if given
//   dates ARG...                     each ARG, a time in seconds or a date,
//                                    with its local date or its noon
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "no_picture.h"
#include "platform/frame_driver.h"
#include "game/clock.h"
#include "game/game_state.h"
#include "game/input.h"
#include "game/random.h"
#include "game/recorder.h"
#include "game/replay.h"
#include "game/replay_runner.h"
#include "game/version.h"

namespace stompwick {

namespace {

constexpr const char* kScoreFile = "/tmp/stompwick_hiscore";

int replay(const std::string& path)
{
    Recording recording;
    std::string error;
    if (!readRecordingFile(path, recording, error)) {
        std::printf("%s: %s\n", path.c_str(), error.c_str());
        return 2;
    }
    if (recording.header.gameVersion != kGameVersion) {
        std::printf("the recording was made by stompwick %s; this is %s\n", recording.header.gameVersion.c_str(),
                    kGameVersion);
    }
    DriverReplayTarget target(noPictures());
    ReplayOptions options;
    options.scoreFile = kScoreFile;
    options.afterStartUp = [](const std::vector<std::string>& changed) {
        for (const std::string& name : changed) {
            std::printf("%s differs from the recording\n", name.c_str());
        }
    };
    const ReplayResult result = runReplay(recording, target, options);
    if (result.status == ReplayResult::kDiverged) {
        std::printf("%s\n", divergenceText(result).c_str());
        return 1;
    }
    std::printf("replay in sync: %d frames\n", result.framesChecked);
    if (!recording.complete) {
        std::printf("%s: line %d: the recording stops before its end line (cut short); "
                    "its %d complete frames replayed\n",
                    path.c_str(), recording.lines + 1, static_cast<int>(recording.frames.size()));
        return 2;
    }
    return 0;
}

// The attract mode on the page's clock, 50 ms a frame, as the desktop's
// window plays it when nobody touches a key.
int recordAttract(std::uint32_t seed, int frames, const std::string& path, Seconds start)
{
    Seconds elapsed = 0;
    setClockSource([start, &elapsed] { return start + elapsed; });
    setStartupSeedOverride(true, seed);
    gameState().scoreFilePath = kScoreFile;
    if (!startRecording(path)) {
        return 1;
    }
    surfaceResized(640, 480);
    surfaceReady(noPictures());
    for (int frame = 1; frame <= frames; ++frame) {
        elapsed = frame * Seconds {50} / 1000;
        if (frameStep().quit) {
            break;
        }
    }
    finishRecording();
    setClockSource({});
    std::printf("recorded %d frames of seed %u into %s\n", frames, static_cast<unsigned>(seed), path.c_str());
    return 0;
}

bool toNumber(const char* text, long long low, long long high, long long& out)
{
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return end != text && *end == '\0' && out >= low && out <= high;
}

// The calendar as this build of the game reads it, for the web test to
// hold against the desktop's (long and time_t have 32 bits here): a time
// gives its local date, and " christmas" on 25 December; a date gives the
// seconds of its noon.
int tellDates(int count, char** args)
{
    for (int i = 0; i < count; ++i) {
        long long seconds = 0;
        CalendarDate day;
        Seconds noon = 0;
        if (noonOfDate(args[i], noon)) {
            std::printf("%s %lld\n", args[i], static_cast<long long>(noon));
        } else if (toNumber(args[i], 0, 1LL << 40, seconds) && localDateOf(seconds, day)) {
            std::printf("%s %04d-%02d-%02d%s\n", args[i], day.year, day.month, day.day,
                        isChristmasDate(seconds) ? " christmas" : "");
        } else {
            std::printf("%s ?\n", args[i]);
        }
    }
    return 0;
}

} // namespace

} // namespace stompwick

int main(int argc, char** argv)
{
    using namespace stompwick;
    // Emscripten's processes start with the umask 0777, which would make the
    // score file, written anew at every death, one that cannot be read back.
    umask(022);
    const std::string verb = argc > 1 ? argv[1] : "";
    if (verb == "replay" && argc == 3) {
        return replay(argv[2]);
    }
    if (verb == "dates") {
        return tellDates(argc - 2, argv + 2);
    }
    long long seed = 0, frames = 0;
    Seconds start = clockSeconds();
    if (verb == "record" && (argc == 5 || (argc == 6 && noonOfDate(argv[5], start))) &&
        toNumber(argv[2], 0, 0xffffffffLL, seed) && toNumber(argv[3], 1, 1000000, frames)) {
        return recordAttract(static_cast<std::uint32_t>(seed), static_cast<int>(frames), argv[4], start);
    }
    std::printf("usage: replay FILE | record SEED FRAMES FILE [DATE] | dates ARG...\n");
    return 2;
}
