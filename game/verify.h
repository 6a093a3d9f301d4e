// Checking a recording with the game library alone: no GL, no picture, no
// sound device. The headless tool's --check and the score service both
// come here, so a score the service accepts is one the tool would call in
// sync, and the reverse.
//
// What a recording proves: that its inputs, applied to this game at its
// frames with its seed and clock, make its checksums and so its score. It
// does not prove that a person pressed them in real time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/replay.h"

namespace stompwick {

// The monsters by the names the service and the tool use ("googelon",
// "vapour", "techs", "flutter"); nullptr / false outside the table.
const char* monsterSlug(int type);
bool monsterFromSlug(const std::string& slug, int& type);

// A 30-minute session: the longest a service verifies (its worker would
// otherwise be held for as long as a recording cares to run).
constexpr int kMaxCheckedFrames = 30 * 60 * 20;

struct CheckOptions {
    // A directory of the check's own: the replay's high-score file lives
    // there (deaths re-read and rewrite it). Must exist.
    std::string scratchDir;
    // Frames past this are refused as too long before anything replays
    // (0: no bound).
    int maxFrames = kMaxCheckedFrames;
};

// The outcome, and the last played game it found (a game the player
// started, not the attract mode's demonstration).
struct CheckResult {
    enum Status {
        kInSync,       // every frame agrees
        kDiverged,     // divergedAt names the first frame that does not
        kRefused,      // the recording goes on after the game ended
        kTooLong,      // more than maxFrames frames
    };
    Status status = kInSync;
    std::string message; // the divergence or refusal, one line
    int framesChecked = 0;
    int divergedAt = 0;
    std::string gameVersion; // the recording's
    bool complete = false;   // the file reached its end line
    // Data files whose digest is not the recorded one: a divergence then
    // says more about this machine's data than about the recording.
    std::vector<std::string> changedData;

    // The last game the player started, if any.
    bool played = false;
    bool finished = false;   // it ended with the monster's death
    int monster = -1;
    int score = 0;
    int gameFrames = 0;      // from its start to its end (or the last frame)
    int endFrame = 0;        // the recording's frame where it ended
    int dailyDay = -1;       // the daily city's day, -1 for any other
    std::string name;        // the player's name when the recording ends
    // The game itself: a digest of the seed, the start time and the
    // simulation's checksum at every frame of the last played game. Two
    // files of one game (a copy cut elsewhere, a header line retouched)
    // have the same key; two games never share one in practice.
    std::uint64_t gameKey = 0;
};

// Replays `recording` through the game library alone. Resets the game
// state before and after, so that it can run again in one process.
CheckResult checkRecording(const Recording& recording, const CheckOptions& options);

// The tool's one line: "in sync: ..." or "diverges at frame N: ...".
std::string checkLine(const CheckResult& result);

} // namespace stompwick
