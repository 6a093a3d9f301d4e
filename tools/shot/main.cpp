// stompwick-shot: runs the real start-up and frame loop offscreen and writes
// PNG frames, so that the game can be looked at without a window.

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <stdlib.h>

#include "platform/frame_driver.h"
#include "platform/frame_clock.h"
#include "platform/frame_pictures.h"
#include "game/clock.h"
#include "game/game_state.h"
#include "game/high_scores.h"
#include "game/random.h"
#include "game/recorder.h"
#include "render/gl_state.h"
#include "backends/offscreen.h"
#include "tools/shot/audio_track.h"
#include "tools/shot/options.h"

namespace {

using namespace stompwick;

// A clock that advances 50 ms per frame from a fixed start, so that a run is
// the same every time it is made.
Seconds simulatedClock = 0;
int framesRun = 0;

Seconds startTimeFor(bool christmas)
{
    Seconds noon = 0;
    localNoonOf(christmas ? CalendarDate {2026, 12, 25} : CalendarDate {2026, 6, 1}, noon);
    return noon;
}

// Keys that are released later in the list are held down until then and,
// like a keyboard's auto-repeat, pressed again every frame.
bool releasedLater(const ShotOptions& options, int frame, int code)
{
    for (auto it = options.keys.upper_bound(frame); it != options.keys.end(); ++it) {
        if (it->second.code == code) {
            return it->second.release;
        }
    }
    return false;
}

void applyKeys(const ShotOptions& options, int frame, std::set<int>& held)
{
    std::set<int> pressedNow;
    auto range = options.keys.equal_range(frame);
    for (auto it = range.first; it != range.second; ++it) {
        const KeyEvent& e = it->second;
        if (e.release) {
            held.erase(e.code);
            keyReleased(e.code);
        } else {
            keyPressed(e.code);
            pressedNow.insert(e.code);
            if (releasedLater(options, frame, e.code)) {
                held.insert(e.code);
            }
        }
    }
    for (int code : held) {
        if (pressedNow.count(code) == 0) {
            keyPressed(code);
        }
    }
}

// The player's score table is not the tool's to change: unless --scores
// names a file, a run reads and writes one of its own in a fresh directory,
// removed at exit, so that every run starts from the same empty table.
class ScoreFile {
public:
    explicit ScoreFile(const std::string& named)
    {
        if (!named.empty()) {
            path_ = named;
            return;
        }
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/stompwick-shot.XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) {
            dir_ = pattern;
            path_ = (std::filesystem::path(dir_) / kHighScoreFileName).string();
        }
    }
    ~ScoreFile()
    {
        if (!dir_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
        }
    }
    ScoreFile(const ScoreFile&) = delete;
    ScoreFile& operator=(const ScoreFile&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string dir_;
    std::string path_;
};

std::string framePath(const std::string& dir, int frame, const char* prefix = "frame")
{
    char name[64];
    std::snprintf(name, sizeof name, "%s_%05d.png", prefix, frame);
    return (std::filesystem::path(dir) / name).string();
}

} // namespace

int main(int argc, char** argv)
{
    ShotOptions options;
    std::string error;
    if (!parseShotOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "stompwick-shot: %s\n%s", error.c_str(), shotUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(shotUsage(), stdout);
        return 0;
    }
    // A file-size limit or a reader gone away fails the write, which the
    // writers report, instead of killing the run.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    RendererKind renderer = RendererKind::kGl11;
    if (!options.renderer.empty() && parseRendererName(options.renderer, renderer)) {
        setOffscreenRenderer(renderer);
    } else if (const char* named = std::getenv("STOMPWICKRENDERER"); named != nullptr && *named != '\0') {
        if (!parseRendererName(named, renderer)) {
            std::fprintf(stderr, "stompwick-shot: unknown renderer '%s' in STOMPWICKRENDERER (gl11 or gl3)\n", named);
            return 2;
        }
        setOffscreenRenderer(renderer);
    }

    const ScoreFile scores(options.scoresFile);
    if (scores.path().empty()) {
        std::fprintf(stderr, "stompwick-shot: could not make a directory for the score file\n");
        return 1;
    }
    gameState().scoreFilePath = scores.path();

    if (!options.galleryDir.empty()) {
        return runGallery(options.galleryDir) ? 0 : 1;
    }
    if (!options.iconDir.empty()) {
        return runIcons(options.iconDir) ? 0 : 1;
    }
    if (!options.replayFile.empty()) {
        return options.check ? runCheckMode(options) : runReplayMode(options);
    }

    std::error_code ec;
    std::filesystem::create_directories(options.outDir, ec);

    Seconds base = startTimeFor(options.christmas);
    dailyRunStart(options, base);
    setClockSource([base] { return base + simulatedClock; });
    if (options.seedGiven) {
        setStartupSeedOverride(true, options.seed);
    }

    OffscreenContext context(options.width, options.height);
    if (!context.ok()) {
        std::fprintf(stderr, "stompwick-shot: could not create an offscreen GL context\n");
        return 1;
    }

    bool escaped = false;
    if (!options.recordFile.empty() && !startRecording(options.recordFile)) {
        return 1;
    }

    AudioTrack audio;
    std::string audioError;
    if (!options.audioPath.empty() && !audio.begin(options.audioPath, audioError)) {
        std::fprintf(stderr, "stompwick-shot: could not write %s: %s\n", options.audioPath.c_str(), audioError.c_str());
        return 1;
    }

    surfaceResized(options.width, options.height);
    surfaceReady(framePictures());
    GameState& g = gameState();
    if (options.detailGiven) {
        // As the Detail menu would, so that a recording holds it.
        detailChosen(options.detail);
    }
    if (options.viewGiven) {
        g.view = static_cast<ViewCode>(options.view);
    }
    if (options.screens) {
        settingChosen(Setting::inGameScreens, 1);
    }
    startDailyRun(options);

    std::vector<double> timings;
    timings.reserve(static_cast<size_t>(options.frames));
    int written = 0;
    int picture = 1;
    std::set<int> held;
    // The window's clock on the tool's simulated time: steps every 50 ms
    // from 0, pictures at i / fps seconds.
    FrameClock clock(50000);
    clock.start(0);
    for (int frame = 1; frame <= options.frames && !escaped; ++frame) {
        simulatedClock = (frame * Seconds {50}) / 1000;
        applyKeys(options, frame, held);
        // With --fps the step is drawn by the pictures between it and the
        // next one, not by itself.
        double ms = 0.0;
        StepOutputs out;
        if (options.fps > 0) {
            out = gameStep();
        } else {
            ms = timedFrameStep(&out);
        }
        clock.taken();
        // Escape ends the run in the step that applies it, before it is
        // simulated.
        if (out.quit) {
            escaped = true;
            break;
        }
        if (options.fps > 0) {
            // The pictures up to the next step's moment show this step.
            for (;; ++picture) {
                const Micros at = static_cast<Micros>(picture) * 1000 * 1000 / options.fps;
                if (clock.due(at) > 0) {
                    break;
                }
                timings.push_back(timedBetweenSteps(static_cast<float>(clock.fraction(at))));
                if (options.every == 0 || picture % options.every == 0) {
                    const std::string path = framePath(options.outDir, picture, "blend");
                    if (writePng(path, options.width, options.height, context.readPixels())) {
                        ++written;
                    } else {
                        std::fprintf(stderr, "stompwick-shot: could not write %s\n", path.c_str());
                    }
                }
            }
        } else {
            timings.push_back(ms);
        }
        framesRun = frame;
        audio.afterFrame();

        if (options.logEvery > 0 && frame % options.logEvery == 0) {
            std::printf("%s\n", logLine().c_str());
        }
        const bool last = frame == options.frames;
        if (options.fps == 0 && ((options.every > 0 && frame % options.every == 0) || (options.every == 0 && last))) {
            if (writePng(framePath(options.outDir, frame), options.width, options.height,
                         context.readPixels())) {
                ++written;
            } else {
                std::fprintf(stderr, "stompwick-shot: could not write %s\n",
                             framePath(options.outDir, frame).c_str());
            }
        }
    }

    double median = 0, worst = 0;
    if (!timings.empty()) {
        std::vector<double> sorted = timings;
        std::sort(sorted.begin(), sorted.end());
        median = sorted[sorted.size() / 2];
        worst = sorted.back();
    }
    std::printf("frames %d, png %d, frameStep median %.3f ms, max %.3f ms\n", framesRun, written,
                median, worst);
    finishRecording();
    if (!options.audioPath.empty()) {
        if (!audio.end()) {
            std::fprintf(stderr, "stompwick-shot: could not write %s\n", options.audioPath.c_str());
            return 1;
        }
        std::printf("audio %ld sample frames in %s\n", audio.sampleFrames(), options.audioPath.c_str());
    }
    return 0;
}
