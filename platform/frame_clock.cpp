/*
 * Works out which game steps and pictures are due from times the caller passes in. The step clock
 * only counts: the caller reports each step with taken(), or due() returns it again. Picture
 * deadlines move separately, through drawn(). The pacing reader supplies the step period and
 * picture rate, a valid environment variable winning over the settings' rate.
 */
#include "platform/frame_clock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

#include "game/report.h"

namespace stompwick {

Micros steadyMicros()
{
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

void FrameClock::start(Micros origin)
{
    started_ = true;
    origin_ = origin;
    taken_ = 0;
}

int FrameClock::due(Micros now)
{
    if (!started_) {
        startNow(now);
    }
    const Micros ahead = now - nextStepAt();
    if (ahead <= 0) {
        return 0;
    }
    // Rounds up, as a step is due once its mark is passed: with a period of 50000, 1 to 50000 past
    // gives 1, 50001 gives 2.
    const std::int64_t steps = (ahead + period_ - 1) / period_;
    if (steps > kStallSteps) {
        // Start afresh, the steps taken kept: one step is due now.
        origin_ = now - 1 - taken_ * period_;
        return 1;
    }
    return static_cast<int>(steps);
}

double FrameClock::fraction(Micros now) const
{
    if (taken_ == 0) {
        return 0.0;
    }
    // With origin 0, period 50000 and 3 steps taken, the last fell due at 100000, so 125000 gives
    // 0.5.
    const Micros lastDue = origin_ + (taken_ - 1) * period_;
    return std::clamp(static_cast<double>(now - lastDue) / static_cast<double>(period_), 0.0, 1.0);
}

void PictureDeadlines::drawn(Micros now)
{
    // With a deadline of 100 and a period of 16, drawing at 105 sets 116, but drawing at 116
    // restarts from there and sets 132.
    if (!started_ || now - next_ >= period_) {
        started_ = true;
        next_ = now + period_;
        return;
    }
    next_ += period_;
}

namespace {

// A whole number in [low, high] from all of `text`.
bool readWhole(const char* text, long low, long high, int& out)
{
    // strtol reports overflow through errno but never clears it, so a stale error would reject a
    // good number.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || v < low || v > high) {
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

// The variable's value, or `fallback` when it is unset, empty, or does not
// read (reported once a process).
int fromEnvironment(const char* name, long low, long high, int fallback, bool& reported)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    int v = 0;
    if (readWhole(text, low, high, v)) {
        return v;
    }
    if (!reported) {
        reported = true;
        reportError(std::string(name) + " is not a whole number from " + std::to_string(low) + " to " +
                    std::to_string(high) + " (\"" + text + "\"); the default " + std::to_string(fallback) +
                    " stands");
    }
    return fallback;
}

} // namespace

Pacing PacingReader::read(int settingsRate)
{
    Pacing pacing;
    pacing.stepPeriod = 1000 * fromEnvironment("STOMPWICKFRAMEMS", 1, 1000, 50, periodReported_);
    int rate = Pacing{}.picturesPerSecond;
    if (settingsRate >= 1 && settingsRate <= 1000) {
        rate = settingsRate;
    } else if (!settingReported_) {
        settingReported_ = true;
        reportError("The settings' frame-rate " + std::to_string(settingsRate) +
                    " is not from 1 to 1000; the default " + std::to_string(rate) + " stands");
    }
    pacing.picturesPerSecond = fromEnvironment("STOMPWICKFPS", 1, 1000, rate, rateReported_);
    return pacing;
}

} // namespace stompwick
