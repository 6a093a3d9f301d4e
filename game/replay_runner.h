// Replays a recording: installs its seed, clock and date facts, runs the
// same start-up and frame loop through a target, and checks the checksums
// of every frame. The headless tool drives the frame driver (drawing
// included); the game library's tests can drive the simulation alone.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/replay.h"

namespace stompwick {

class ReplayTarget {
public:
    virtual ~ReplayTarget() = default;
    // One input, as the frame driver's entry point for it takes it.
    virtual void apply(const Input& input) = 0;
    // The surface of that size, then start-up.
    virtual void startUp(int width, int height) = 0;
    // One frame step.
    virtual void step() = 0;
    // True once the session asked to end (Escape).
    virtual bool ended() const = 0;
};

struct ReplayResult {
    // kRefused: the recording cannot be a session of this game (it goes
    // on after the game ended); refusal names the line.
    enum Status { kInSync, kDiverged, kRefused };
    Status status = kInSync;
    int framesChecked = 0;
    // At a divergence: the frame and both pairs of checksums.
    int divergedAt = 0;
    std::uint64_t expectedChecksum = 0, actualChecksum = 0;
    std::uint64_t expectedSession = 0, actualSession = 0;
    std::string refusal;
    // Data files whose digest is not the recorded one ("tree.data").
    std::vector<std::string> changedData;
};

struct ReplayOptions {
    // Where the replay keeps its high-score file, started from the
    // recorded table (deaths re-read and rewrite it).
    std::string scoreFile;
    // Stop after this many frames (0: all of them).
    int frameLimit = 0;
    // Run on past the first divergence (the result still names it).
    bool keepGoing = false;
    // Called once start-up has run, with the data files that differ.
    std::function<void(const std::vector<std::string>&)> afterStartUp;
    // Called after each frame step, before its check.
    std::function<void(int frame)> afterFrame;
};

// Runs the whole replay. The clock, seed override and date override are
// put back when it returns.
ReplayResult runReplay(const Recording& recording, ReplayTarget& target, const ReplayOptions& options);

// The message for a divergence, as the tool prints it.
std::string divergenceText(const ReplayResult& result);

} // namespace stompwick
