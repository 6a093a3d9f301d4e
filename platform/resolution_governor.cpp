#include "platform/resolution_governor.h"

#include <algorithm>

namespace stompwick {

namespace {

using S = PictureScale;

constexpr PictureScaleInfo kPictureScales[kPictureScaleCount] = {
    // scale             name    fixed
    {S::automatic,       "auto", 0.0},
    {S::full,            "100",  1.0},
    {S::threeQuarters,   "75",   0.75},
    {S::half,            "50",   0.5},
};

constexpr bool rowsInScaleOrder()
{
    for (int i = 0; i < kPictureScaleCount; ++i) {
        if (static_cast<int>(kPictureScales[i].scale) != i) {
            return false;
        }
    }
    return true;
}
static_assert(rowsInScaleOrder(), "kPictureScales must list the scales in their enum's order");

static_assert(ResolutionGovernor::kDownSlow <= ResolutionGovernor::kDownWindow);

} // namespace

const PictureScaleInfo& pictureScaleInfo(PictureScale scale)
{
    return kPictureScales[static_cast<int>(scale)];
}

std::optional<PictureScale> pictureScaleNamed(const std::string& name)
{
    for (const PictureScaleInfo& info : kPictureScales) {
        if (name == info.name) {
            return info.scale;
        }
    }
    return std::nullopt;
}

ResolutionGovernor::ResolutionGovernor(Micros target, PictureScale setting)
    : target_(target)
    , setting_(setting)
{
}

void ResolutionGovernor::setSetting(PictureScale setting)
{
    if (setting == setting_) {
        return;
    }
    setting_ = setting;
    upBackoff_ = 1;
    sinceUp_.reset();
    holdDown_ = 0;
    changeTo(0);
}

double ResolutionGovernor::scale() const
{
    const double fixed = pictureScaleInfo(setting_).fixed;
    return fixed > 0.0 ? fixed : kSteps[step_];
}

void ResolutionGovernor::changeTo(int step)
{
    step_ = step;
    judged_ = 0;
    downFrom_.reset();
    roomyRun_ = 0;
    settle_ = kSettle;
}

bool ResolutionGovernor::picture(Micros interval, Micros work)
{
    if (setting_ != PictureScale::automatic) {
        return false;
    }
    if (sinceUp_ && ++*sinceUp_ >= kSettledUp) {
        // The step up held: the next one may come as early as the first.
        sinceUp_.reset();
        upBackoff_ = 1;
    }
    if (holdDown_ > 0) {
        --holdDown_;
    }
    if (settle_ > 0) {
        --settle_;
        return false;
    }
    window_[judged_ % kDownWindow] = interval;
    ++judged_;
    roomyRun_ = roomy(interval, work) ? roomyRun_ + 1 : 0;

    const int n = std::min(judged_, kDownWindow);
    Micros span = 0;
    int late = 0;
    for (int i = 0; i < n; ++i) {
        span += window_[i];
        late += slow(window_[i]) ? 1 : 0;
    }
    const bool behind = late >= kDownSlow && span * 7 > target_ * n * 8;
    if (behind && downFrom_ && span * 16 > *downFrom_ * n * 15) {
        // Fewer pixels did not help: back to the scale before, and a
        // while before the next try.
        holdDown_ = kNoGainHold;
        sinceUp_.reset();
        changeTo(step_ - 1);
        return true;
    }
    if (behind && holdDown_ == 0 && step_ + 1 < kStepCount) {
        if (sinceUp_ && *sinceUp_ <= kFailedUpWithin) {
            // The step up did not hold: wait longer before the next try.
            upBackoff_ = std::min(upBackoff_ * 2, kMaxUpBackoff);
        }
        sinceUp_.reset();
        // The pictures that made it fall behind, not the good ones the
        // window may still hold from before.
        const int recent = std::min(n, kDownSlow);
        Micros recentSpan = 0;
        for (int i = 1; i <= recent; ++i) {
            recentSpan += window_[(judged_ - i) % kDownWindow];
        }
        changeTo(step_ + 1);
        downFrom_ = recentSpan / recent;
        return true;
    }
    if (judged_ >= kDownWindow) {
        // A whole window after the step down without falling behind: the
        // step helped; later windows are judged by the rate alone.
        downFrom_.reset();
    }
    if (step_ > 0 && roomyRun_ >= kUpRun * upBackoff_) {
        sinceUp_ = 0;
        changeTo(step_ - 1);
        return true;
    }
    return false;
}

} // namespace stompwick
