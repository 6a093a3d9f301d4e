// A session played by a script through the game library alone and written
// as a recording, as a window would write it (every input queued, the frame
// stepped, the frame recorded), without a window or a picture: drawing never
// changes the game, so the recording replays anywhere.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "game/clock.h"
#include "game/replay.h"

namespace stompwick::testing {

struct SessionScript {
    std::uint32_t seed = 1;
    Seconds start = 1800000000; // the clock at start-up
    int width = 320, height = 240;
    std::multimap<int, Input> inputs; // by frame, applied at that frame's step
    // From this frame on the monster walks forward and attacks every frame
    // (held keys repeat), until its energy runs out; 0: never.
    int walkAndAttackFrom = 0;
    int maxFrames = 3000;
    // Frames to run on after the game ends, then Escape.
    int framesAfterEnd = 10;
};

struct ScriptedSession {
    std::string recording; // the file's text
    int frames = 0;
    bool gameEnded = false;
};

// Plays the script; `dir` holds the recording and the session's scores.
ScriptedSession playScripted(const SessionScript& script, const std::string& dir);

} // namespace stompwick::testing
