// What the service makes of one recording: accepted with its run, or
// refused with a status, a short kind and a one-line reason.
#pragma once

#include <string>

#include "server/store.h"

namespace stompwick::scores {

struct Verdict {
    bool accepted = false;
    int status = 0;          // refused: the HTTP status
    std::string kind;        // refused: malformed, other-version, too-long, diverged, unfinished, no-game
    std::string reason;      // one line, ASCII
    int divergedAt = 0;      // diverged: the first frame that disagrees
    Run run;                 // accepted: what the recording proves (run.hash: the game's key)
};

// What can be told without replaying: the file reads as a recording of
// this game's version and is not too long. True when it is worth a replay.
bool precheck(const std::string& recording, Verdict& verdict);

// The whole check, in this process (the verifier child's work). The
// scratch directory holds the replay's score table.
Verdict judge(const std::string& recording, const std::string& scratchDir);

// The verdict as the child hands it to its parent (one JSON object), and
// back; false if the text is not one.
std::string verdictToJson(const Verdict& verdict);
bool verdictFromJson(const std::string& text, Verdict& verdict);

// Runs judge() in a child process of this executable ("verify" mode, fed
// on its standard input) with a time and memory bound, so that a hostile
// recording that crashes or hangs the replay takes only its child. False
// with `error` when the child failed (the job is then tried again).
bool judgeInChild(const std::string& recording, int timeoutSeconds, int delayMs, Verdict& verdict,
                  std::string& error);

// The child's main: reads a recording on stdin, writes the verdict.
int verifyChildMain();

} // namespace stompwick::scores
