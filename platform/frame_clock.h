// When the game steps and when a picture is drawn, for every platform: the
// window's timer, the page's animation frames and the tool's simulated
// clock all ask the same clock. The game steps by the clock, not by the
// pictures: a slow or a rare picture is followed by every step that fell
// due meanwhile, so the game keeps its 20 steps a second. Only after a
// stall of more than a second's steps (the machine slept, a tab was
// hidden, a window dragged) does it start afresh, with one step.
#pragma once

#include <cstdint>

namespace stompwick {

// Microseconds, on the platform's steady clock.
using Micros = std::int64_t;
Micros steadyMicros();

// Steps that may fall due at once before the clock lets the rest go.
constexpr int kStallSteps = 20;

class FrameClock {
public:
    explicit FrameClock(Micros period)
        : period_(period)
    {
    }

    Micros period() const { return period_; }
    bool started() const { return started_; }

    // Step k (1, 2, ...) falls due once the time is past origin + (k-1)
    // periods, and a picture at origin + k periods shows it whole.
    void start(Micros origin);
    // The first step falls due at `now` itself.
    void startNow(Micros now) { start(now - 1); }

    // The steps due at `now` and not yet taken (a stall is let go here).
    int due(Micros now);
    // A step was taken.
    void taken() { ++taken_; }
    int stepsTaken() const { return static_cast<int>(taken_); }

    // How far (0..1) a picture at `now` is through the last step taken.
    double fraction(Micros now) const;
    // When the next step falls due: a platform that draws rarely wakes
    // then to step without a picture.
    Micros nextStepAt() const { return origin_ + taken_ * period_; }

private:
    Micros period_;
    bool started_ = false;
    Micros origin_ = 0;
    std::int64_t taken_ = 0;
};

// Pictures at fixed deadlines: a picture whose deadline has passed is drawn
// at once, and the next deadline follows the last one, not the moment the
// picture was drawn, so the time a picture takes and the timer's
// granularity are never lost from the rate. A picture later than a whole
// period gives up the deadlines it missed.
class PictureDeadlines {
public:
    explicit PictureDeadlines(Micros period)
        : period_(period)
    {
    }
    Micros period() const { return period_; }
    Micros next() const { return next_; }
    bool due(Micros now) const { return !started_ || now >= next_; }
    // A picture was drawn at `now`.
    void drawn(Micros now);

private:
    Micros period_;
    bool started_ = false;
    Micros next_ = 0;
};

// The pace of a platform: the game step's period and the pictures a
// second drawn at most.
struct Pacing {
    Micros stepPeriod = 50000;
    int picturesPerSecond = 60;
    // At 20 pictures a second the platform draws once a step, the step's
    // own picture, as the game always did.
    bool drawsPerStep() const { return picturesPerSecond == 20; }
    Micros picturePeriod() const { return drawsPerStep() ? stepPeriod : 1000000 / picturesPerSecond; }
};

// The pace from STOMPWICKFRAMEMS (the step's period in milliseconds, 1 -
// 1000; shorter steps play and record long sessions in less time, the
// game's clock untouched) and STOMPWICKFPS (1 - 1000), else `settingsRate`
// (the settings file's frame-rate). A value that does not read or is out
// of range is reported once a reader and the default (50 ms, 60 a second)
// stands.
class PacingReader {
public:
    Pacing read(int settingsRate);

private:
    bool periodReported_ = false;
    bool rateReported_ = false;
    bool settingReported_ = false;
};

} // namespace stompwick
