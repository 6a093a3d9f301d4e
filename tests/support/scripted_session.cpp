/*
 * Plays a scripted game with no window and returns the recording as text. Game state, clock source
 * and start-up overrides are process-wide, so they are set first and put back before the file is
 * read. In between, each frame queues its input, is stepped and then recorded.
 */
#include "support/scripted_session.h"

#include <fstream>
#include <sstream>

#include "game/frame_logic.h"
#include "game/game_state.h"
#include "game/input.h"
#include "game/keys.h"
#include "game/level.h"
#include "game/random.h"
#include "game/recorder.h"
#include "game/report.h"
#include "game/startup.h"

namespace stompwick::testing {

namespace {

} // namespace

ScriptedSession playScripted(const SessionScript& script, const std::string& dir)
{
    ScriptedSession out;
    resetGameState();
    discardQueuedInputs();
    setReportsSilenced(true);
    Seconds now = script.start;
    // The lambda refers to the local now, so later assignments move the clock; the source must be
    // replaced before this function returns.
    setClockSource([&now] { return now; });
    setStartupSeedOverride(true, script.seed);
    setChristmasOverride(0);
    gameState().scoreFilePath = dir + "/stompwick_hiscore";
    const std::string path = dir + "/scripted.rec";
    startRecording(path);

    queueInput(makeInput(Input::kResize, script.width, script.height));
    applyQueuedInputs();
    NoPictureGraphics graphics;
    startUp(graphics);
    levelReset();
    recordStartUp();

    GameState& g = gameState();
    int endedAt = 0;
    for (int frame = 1; frame <= script.maxFrames; ++frame) {
        // A frame lasts 50 ms, so frame 20 gives start + 1. Working from the frame number keeps
        // rounding from adding up.
        now = script.start + (frame * Seconds {50}) / 1000;
        auto range = script.inputs.equal_range(frame);
        for (auto it = range.first; it != range.second; ++it) {
            queueInput(it->second);
        }
        if (script.walkAndAttackFrom > 0 && frame >= script.walkAndAttackFrom && endedAt == 0) {
            queueInput(makeInput(Input::kKey, 38));
            queueInput(makeInput(Input::kKey, kKeyCtrl));
        }
        // An end seen in frame 200 with framesAfterEnd 10 queues Escape in frame 210. endedAt is
        // set after this check, so framesAfterEnd must be at least 1.
        if (endedAt > 0 && frame == endedAt + script.framesAfterEnd) {
            queueInput(makeInput(Input::kKey, 27));
        }
        simulateFrame();
        // The quitting frame is neither recorded nor counted.
        if (g.quitRequested) {
            break;
        }
        recordFrame();
        out.frames = frame;
        if (endedAt == 0 && g.playing && g.player.dead && g.player.deathCounter == 1) {
            endedAt = frame;
            out.gameEnded = true;
        }
    }
    finishRecording();
    setClockSource({});
    setStartupSeedOverride(false);
    setChristmasOverride(-1);
    setReportsSilenced(false);
    discardQueuedInputs();
    resetGameState();
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    out.recording = text.str();
    return out;
}

} // namespace stompwick::testing
