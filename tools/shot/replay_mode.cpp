// stompwick-shot --replay: the recording's start-up and frames through the
// frame driver, drawing included, with the tool's pictures and log.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>


#include "platform/frame_driver.h"
#include "platform/frame_pictures.h"
#include "game/replay.h"
#include "game/replay_runner.h"
#include "game/version.h"
#include "backends/offscreen.h"
#include "tools/shot/audio_track.h"
#include "tools/shot/options.h"

namespace stompwick {

namespace {

// The tool's surface is the picture's size; the recorded resizes still
// reach the game as they did in the window. Each step is timed.
class DriverTarget final : public DriverReplayTarget {
public:
    // The size kept here is the one the pictures are written at, so it must match that of the
    // offscreen context.
    DriverTarget(int width, int height)
        : DriverReplayTarget(framePictures())
        , width_(width)
        , height_(height)
    {
    }

    // The two sizes passed in are ignored in favour of the tool's own, so that the game starts on
    // a surface as large as the context.
    void startUp(int, int) override { DriverReplayTarget::startUp(width_, height_); }

    // The step runs inside timedFrameStep, and its outputs must then go to stepped() for the base
    // class. Each step adds one entry to timings.
    void step() override
    {
        StepOutputs out;
        timings.push_back(timedFrameStep(&out));
        stepped(out);
    }

    std::vector<double> timings;

private:
    int width_;
    int height_;
};

// A fresh directory of mkdtemp's under TMPDIR, removed with what it holds.
class PrivateDirectory {
public:
    // mkdtemp writes the generated name over the six X's in place, so it needs the string's own
    // writable buffer. On failure path_ stays empty, which is what the caller tests.
    PrivateDirectory()
    {
        const char* tmp = std::getenv("TMPDIR");
        // A TMPDIR that is set but empty counts as unset; otherwise the directory would be made at
        // the root.
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/stompwick-replay.XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~PrivateDirectory()
    {
        // An empty path_ means that nothing was made. The error_code overload keeps a failed
        // removal from throwing out of the destructor.
        if (!path_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(path_, ec);
        }
    }
    // A copy would remove the same directory a second time, and while the other object still used
    // it.
    PrivateDirectory(const PrivateDirectory&) = delete;
    PrivateDirectory& operator=(const PrivateDirectory&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Frame 7 becomes frame_00007.png. Five digits is the least, not the most: frame 123456 keeps all
// six, and names then no longer sort in frame order.
std::string framePath(const std::string& dir, int frame)
{
    char name[64];
    std::snprintf(name, sizeof name, "frame_%05d.png", frame);
    return (std::filesystem::path(dir) / name).string();
}

} // namespace

// Sets up the context, the score directory and the sound before runReplay drives the target.
// Returns 0 for a complete recording in sync, 1 if it diverged or something could not be set up or
// written, and 2 if it was unreadable, refused or cut short.
int runReplayMode(const ShotOptions& options)
{
    Recording recording;
    std::string error;
    if (!readRecordingFile(options.replayFile, recording, error)) {
        std::fprintf(stderr, "stompwick-shot: %s: %s\n", options.replayFile.c_str(), error.c_str());
        return 2;
    }
    const RecordingHeader& h = recording.header;
    // A different version is only mentioned; the replay goes on, and its own result decides the
    // exit status.
    if (h.gameVersion != kGameVersion) {
        std::printf("the recording was made by stompwick %s; this is %s\n", quotedForMessage(h.gameVersion).c_str(),
                    kGameVersion);
    }
    int width = options.width;
    int height = options.height;
    // The recorded surface is used only without --size and when both sides reach 16, the least
    // that --size takes; otherwise the size in options stands.
    if (!options.sizeGiven && h.width >= 16 && h.height >= 16) {
        width = h.width;
        height = h.height;
    }

    std::error_code ec;
    std::filesystem::create_directories(options.outDir, ec);
    OffscreenContext context(width, height);
    if (!context.ok()) {
        std::fprintf(stderr, "stompwick-shot: could not create an offscreen GL context\n");
        return 1;
    }

    // Deaths re-read and rewrite the table: the replay's copy starts from
    // the recorded one and is its own, in a directory nobody else can
    // have prepared (a predictable name in /tmp could be a planted link).
    const PrivateDirectory scoreDir;
    if (scoreDir.path().empty()) {
        std::fprintf(stderr, "stompwick-shot: could not make a directory for the replay's score table\n");
        return 1;
    }
    const std::filesystem::path scoreFile = std::filesystem::path(scoreDir.path()) / "stompwick_hiscore";

    // The sound output goes in before start-up, which asks it for a device.
    AudioTrack audio;
    std::string audioError;
    if (!options.audioPath.empty() && !audio.begin(options.audioPath, audioError)) {
        std::fprintf(stderr, "stompwick-shot: could not write %s: %s\n", options.audioPath.c_str(), audioError.c_str());
        return 1;
    }

    DriverTarget target(width, height);
    ReplayOptions replay;
    replay.scoreFile = scoreFile.string();
    // The default of 100 frames is for plain runs; passed on here it would stop a longer recording
    // at frame 100.
    replay.frameLimit = options.framesGiven ? options.frames : 0;
    replay.afterStartUp = [](const std::vector<std::string>& changed) {
        for (const std::string& name : changed) {
            std::printf("%s differs from the recording\n", name.c_str());
        }
    };
    int written = 0;
    // Captures audio, context and written by reference, so they have to outlive the call of
    // runReplay below.
    replay.afterFrame = [&](int frame) {
        if (!options.audioPath.empty()) {
            audio.afterFrame();
        }
        if (options.logEvery > 0 && frame % options.logEvery == 0) {
            std::printf("%s\n", logLine().c_str());
        }
        // The test for 0 also guards the modulo against a division by zero. With --every 10,
        // frames 10, 20 and so on are written. A failed write is reported but does not stop the
        // replay or change the exit status.
        if (options.every > 0 && frame % options.every == 0) {
            if (writePng(framePath(options.outDir, frame), width, height, context.readPixels())) {
                ++written;
            } else {
                std::fprintf(stderr, "stompwick-shot: could not write %s\n", framePath(options.outDir, frame).c_str());
            }
        }
    };
    const ReplayResult result = runReplay(recording, target, replay);

    // --every 0 writes the last frame replayed, as it does for a run.
    if (options.every == 0 && result.framesChecked > 0 && result.status == ReplayResult::kInSync) {
        if (writePng(framePath(options.outDir, result.framesChecked), width, height, context.readPixels())) {
            ++written;
        }
    }

    if (!options.audioPath.empty() && !audio.end()) {
        std::fprintf(stderr, "stompwick-shot: could not write %s\n", options.audioPath.c_str());
        return 1;
    }

    // A sorted copy gives both figures: the last entry is the maximum and the one at size / 2 the
    // median, which for four timings is index 2, the upper of the middle two. With no steps both
    // are printed as 0.
    std::vector<double> sorted = target.timings;
    std::sort(sorted.begin(), sorted.end());
    std::printf("frames %zu, png %d, frameStep median %.3f ms, max %.3f ms\n", sorted.size(), written,
                sorted.empty() ? 0.0 : sorted[sorted.size() / 2], sorted.empty() ? 0.0 : sorted.back());
    if (result.status == ReplayResult::kRefused) {
        std::fprintf(stderr, "stompwick-shot: %s: %s\n", options.replayFile.c_str(), result.refusal.c_str());
        return 2;
    }
    if (result.status == ReplayResult::kDiverged) {
        std::printf("%s\n", divergenceText(result).c_str());
        return 1;
    }
    std::printf("replay in sync: %d frames\n", result.framesChecked);
    // The frames that are there matched, but the end is missing, so the status is 2 and not 0.
    // lines + 1 names the line where the recording should have gone on.
    if (!recording.complete) {
        std::fprintf(stderr,
                     "stompwick-shot: %s: line %d: the recording stops before its end line (cut short); "
                     "its %d complete frames replayed\n",
                     options.replayFile.c_str(), recording.lines + 1, static_cast<int>(recording.frames.size()));
        return 2;
    }
    return 0;
}

} // namespace stompwick
