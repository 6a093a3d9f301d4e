// The page's side of the resolution governor. What the page can see of a
// picture is the interval between its animation frames and the CPU time
// of the draw call: WebGL 2 shows no GPU time without an extension, but a
// browser gives the page its next animation frame only when the
// compositor has taken the last one, so pictures the GPU cannot finish in
// time stretch the interval, and fewer pixels shorten it again. The
// scale is a page setting (auto, 100, 75 or 50), which page.js keeps in
// the browser's local storage.
#include "page_scale.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/resolution_governor.h"

namespace stompwick {

namespace {

// The last pictures' times, for the figures (stompwick_picture_times).
constexpr int kTimesKept = 120;

struct PageScale {
    ResolutionGovernor governor{16667};
    double lastFrameMs = -1.0;
    int pictures = 0;
    // The pictures timed (all but the first), the last kTimesKept kept.
    int timed = 0;
    std::array<double, kTimesKept> intervals{}, draws{};
    // A test's slow GPU: every picture keeps the page this long at the
    // full scale, less with the square of the scale (the pixels filled).
    double slowMs = 0.0;
};

PageScale& pageScale()
{
    static PageScale s;
    return s;
}

void sayScale(const char* why)
{
    const PageScale& s = pageScale();
    std::printf("stompwick-page: drawing at scale %.2f (%s, %s)\n", s.governor.scale(),
                pictureScaleInfo(s.governor.setting()).name, why);
    std::fflush(stdout);
}

} // namespace

void pictureScaleTarget(Micros period)
{
    pageScale().governor.setTarget(period);
}

void pictureDrawn(double frameMs, double drawMs)
{
    PageScale& s = pageScale();
    ++s.pictures;
    if (s.slowMs > 0.0) {
        // Outside the draw call's time, as a GPU's would be.
        const double share = s.governor.scale();
        const double until = emscripten_get_now() + s.slowMs * share * share;
        while (emscripten_get_now() < until) {
        }
    }
    const double interval = s.lastFrameMs >= 0.0 ? frameMs - s.lastFrameMs : -1.0;
    s.lastFrameMs = frameMs;
    if (interval < 0.0) {
        return;
    }
    s.intervals[s.timed % kTimesKept] = interval;
    s.draws[s.timed % kTimesKept] = drawMs;
    ++s.timed;
    const int was = s.governor.step();
    if (s.governor.picture(static_cast<Micros>(std::llround(interval * 1000.0)),
                           static_cast<Micros>(std::llround(drawMs * 1000.0)))) {
        sayScale(s.governor.step() > was ? "pictures late" : "room again");
    }
}

double pictureScale()
{
    return pageScale().governor.scale();
}

} // namespace stompwick

extern "C" {

EMSCRIPTEN_KEEPALIVE double stompwick_picture_scale()
{
    return stompwick::pictureScale();
}

// Returns 0 for a name that is no setting (the setting stays).
EMSCRIPTEN_KEEPALIVE int stompwick_picture_scale_setting(const char* name)
{
    using namespace stompwick;
    const std::optional<PictureScale> setting = pictureScaleNamed(name);
    if (!setting) {
        return 0;
    }
    pageScale().governor.setSetting(*setting);
    sayScale("set");
    return 1;
}

// Tests: every picture from now on keeps the page `ms` longer at the full
// scale, as a GPU too slow for the pixels would (0: none).
EMSCRIPTEN_KEEPALIVE void stompwick_slow_pictures(double ms)
{
    stompwick::pageScale().slowMs = ms;
}

// Tests: the interval the pictures aim at, in milliseconds (a machine
// whose every core is busy keeps no 60 a second, however few the pixels).
EMSCRIPTEN_KEEPALIVE void stompwick_picture_target(double ms)
{
    stompwick::pictureScaleTarget(static_cast<stompwick::Micros>(std::llround(ms * 1000.0)));
}

// The medians of the last pictures' intervals and draw times, in
// milliseconds: "interval I draw D".
EMSCRIPTEN_KEEPALIVE const char* stompwick_picture_times()
{
    using namespace stompwick;
    const PageScale& s = pageScale();
    const auto median = [&](std::array<double, kTimesKept> v) {
        const int n = std::min(s.timed, kTimesKept);
        if (n <= 0) {
            return 0.0;
        }
        std::sort(v.begin(), v.begin() + n);
        return v[n / 2];
    };
    static std::string text;
    char line[80];
    std::snprintf(line, sizeof line, "interval %.2f draw %.2f", median(s.intervals), median(s.draws));
    text = line;
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE int stompwick_pictures_drawn()
{
    return stompwick::pageScale().pictures;
}

} // extern "C"
