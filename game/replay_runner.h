// Replays a recording: installs its seed, clock and date facts, runs the
// same start-up and frame loop through a target, and checks the checksums
// of every frame. The headless tool drives the frame driver (drawing
// included); the game library's tests can drive the simulation alone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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

// The game alone, as the frame driver runs its game half: inputs queued,
// start-up without a picture, the simulation stepped, nothing drawn. For
// the checker, the score service and tests; a subclass that follows the
// game further calls SimulationTarget::step() in its own.
class SimulationTarget : public ReplayTarget {
public:
    void apply(const Input& input) override;
    void startUp(int width, int height) override;
    void step() override;
    bool ended() const override;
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

// The same replay a slice at a time (a page runs a long one between its
// animation frames rather than freezing for its length). Start-up runs in
// the constructor; the recording, target and options must outlive the run.
// The start conditions are put back once the replay is over, or when the
// run is destroyed.
class ReplayRun {
public:
    ReplayRun(const Recording& recording, ReplayTarget& target, const ReplayOptions& options);
    ~ReplayRun();
    ReplayRun(const ReplayRun&) = delete;
    ReplayRun& operator=(const ReplayRun&) = delete;

    // Replays up to `frames` more recorded frames; false once it is over.
    bool run(int frames);
    const ReplayResult& result() const { return result_; }
    // The recorded frames taken so far, of all there are.
    int framesTaken() const { return static_cast<int>(next_); }
    int framesRecorded() const { return static_cast<int>(recording_.frames.size()); }

private:
    struct Conditions;
    const Recording& recording_;
    ReplayTarget& target_;
    const ReplayOptions& options_;
    std::unique_ptr<Conditions> conditions_;
    ReplayResult result_;
    std::size_t next_ = 0;
    bool over_ = false;
};

// The message for a divergence, as the tool prints it.
std::string divergenceText(const ReplayResult& result);

} // namespace stompwick
