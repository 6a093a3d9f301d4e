// How many pixels a picture can afford: a platform whose pictures fall
// behind its rate (a weak GPU filling a large, dense screen) draws into a
// smaller buffer, which the compositor stretches to the same place on the
// screen, and goes back up once there is room again. The page uses it for
// its canvas's backing store; the decision is here, free of any browser,
// so that it can be tried on sequences of picture times.
//
// What a platform can measure of a picture is the time from the previous
// one to it (the animation frames' interval: a browser gives the page its
// next frame only once the GPU has taken the last, so a GPU that cannot
// keep up stretches the interval even though its own time is not
// visible) and the CPU time its drawing took (the part that fewer pixels
// do not make shorter; a picture whose CPU time alone fills the interval
// leaves no room to raise the scale).
//
// Rules, with hysteresis so that the scale does not flap between steps:
// a step down once the last kDownWindow pictures came at less than 7/8 of
// the target's rate and at least kDownSlow of them were late, so that a
// single long picture (a page's garbage collection, a tab switch) is no
// reason; a step up only after a long run of pictures with room, and a
// longer one each time a step up had to be taken back soon after. A step
// down that bought nothing (the pictures came no sooner than before it:
// the CPU, or the display, is what holds them back, not the pixels) is
// taken back, and no step down is tried for a while, so that a page bound
// by its CPU keeps its full picture. A change resets the counts, since the
// pictures before it were drawn at the old scale, and the first ones after
// it pay for the new buffer.
#pragma once

#include <optional>
#include <string>

#include "platform/frame_clock.h"

namespace stompwick {

// The scale a player fixes, or "auto" (the governor's choice).
enum class PictureScale : signed char { automatic, full, threeQuarters, half };
constexpr int kPictureScaleCount = 4;

struct PictureScaleInfo {
    PictureScale scale;
    const char* name; // as a setting writes it
    double fixed;     // the backing store's share of the full size; 0: auto
};
const PictureScaleInfo& pictureScaleInfo(PictureScale scale);
// "auto", "100", "75", "50"; nothing for anything else.
std::optional<PictureScale> pictureScaleNamed(const std::string& name);

class ResolutionGovernor {
public:
    // The shares of the full size the automatic scale steps through, from
    // the top; never below half, where the game's lines and text still
    // read once stretched.
    static constexpr double kSteps[] = {1.0, 0.85, 0.7, 0.6, 0.5};
    static constexpr int kStepCount = 5;

    // Pictures looked back on for a step down, and how many of them must
    // have been slow.
    static constexpr int kDownWindow = 20;
    static constexpr int kDownSlow = 5;
    // Pictures with room in a row before a step up, at first; doubled for
    // every step up taken back within kFailedUpWithin pictures, at most
    // kMaxUpBackoff times over; a step up that holds kSettledUp pictures
    // forgets the doubling.
    static constexpr int kUpRun = 240;
    static constexpr int kFailedUpWithin = 240;
    static constexpr int kMaxUpBackoff = 8;
    static constexpr int kSettledUp = 1200;
    // Pictures after a change that are not judged.
    static constexpr int kSettle = 3;
    // A step down must make the pictures come at least 1/16 sooner, else
    // it is taken back and no step down comes for kNoGainHold pictures.
    static constexpr int kNoGainHold = 1200;

    // `target`: the interval the platform means to draw at (its cap's, or
    // the display's).
    explicit ResolutionGovernor(Micros target, PictureScale setting = PictureScale::automatic);

    void setTarget(Micros target) { target_ = target; }
    Micros target() const { return target_; }
    // A fixed setting stands at once; going back to auto starts at the top.
    void setSetting(PictureScale setting);
    PictureScale setting() const { return setting_; }

    // A picture was drawn `interval` after the one before it, its drawing
    // taking `work` of the CPU. Returns whether the scale changed.
    bool picture(Micros interval, Micros work);

    // The backing store's share of the full size (CSS size times the
    // device pixel ratio, for the page).
    double scale() const;
    // The automatic step (0 the top); a fixed setting leaves it alone.
    int step() const { return step_; }

    // How a picture counts: slow when it came later than the target (a
    // fifth more, for the jitter of a timer-driven frame); with room when
    // it came in time and its CPU time left a quarter of the target free.
    bool slow(Micros interval) const { return interval * 5 > target_ * 6; }
    bool roomy(Micros interval, Micros work) const { return !slow(interval) && work * 4 <= target_ * 3; }

private:
    void changeTo(int step);

    Micros target_;
    PictureScale setting_;
    int step_ = 0;
    // The last kDownWindow pictures (since the last change): their
    // intervals, and how many were slow.
    Micros window_[kDownWindow] = {};
    int judged_ = 0;
    int settle_ = 0;
    int roomyRun_ = 0;
    int upBackoff_ = 1;
    // Pictures since the last step up, while it may still be taken back.
    std::optional<int> sinceUp_;
    // The mean interval of the last pictures before the last step down,
    // until the next change or a whole window without falling behind.
    std::optional<Micros> downFrom_;
    int holdDown_ = 0;
};

} // namespace stompwick
