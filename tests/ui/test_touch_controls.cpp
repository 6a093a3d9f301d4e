// The touch controls as drawn, read back from their draw list into
// surface pixels at a phone's, a tablet's and a desktop's shapes: each
// control's strokes within the target the step tests hits against, the
// HUD's bars and texts within the places the layout keeps clear of, a held
// control lit and the faces translucent.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "backends/offscreen.h"
#include "game/game_state.h"
#include "game/menu.h"
#include "game/touch.h"
#include "render/catalogue.h"
#include "render/frame_view_build.h"
#include "render/palette.h"
#include "render/record.h"
#include "render/views.h"
#include "support/gl_test_support.h"
#include "ui/font.h"
#include "ui/hud.h"
#include "ui/touch_controls.h"

namespace stompwick {
namespace {

using Primitive = testing::FeedbackPrimitive;

struct Shape {
    const char* what;
    int width, height, scalePercent;
};
constexpr Shape kShapes[] = {
    {"390x844 portrait", 1170, 2532, 300},
    {"844x390 landscape", 2532, 1170, 300},
    {"768x1024 tablet", 1536, 2048, 200},
    {"1920x1080 desktop", 1920, 1080, 100},
};

class TouchControlsDrawn : public ::testing::Test {
protected:
    TouchControlsDrawn() : ctx_(64, 64)
    {
        resetPalette();
        createFont();
    }
    ~TouchControlsDrawn() override { setTextOutline(true); }

    // The overlays' camera on a surface of that shape, as a frame sets it.
    static void camera(int width, int height)
    {
        rc::viewport(0, 0, width, height);
        rc::matrixMode(rc::kProjection);
        rc::loadIdentity();
        shapedPerspective(60.0, 0.1, 20.0);
        rc::matrixMode(rc::kModelView);
        rc::loadIdentity();
        rc::lookAt(0, 0, 9, 0, 0, 0, 0, 1, 0);
        rc::disable(rc::kCullFace);
    }
    // The overlay plane's point in surface pixels (y down).
    static void toSurface(const Shape& s, const testing::FeedbackPoint& p, float& x, float& y)
    {
        const float unit = 0.5f * static_cast<float>(std::min(s.width, s.height)) / kOverlayHalf;
        x = 0.5f * static_cast<float>(s.width) + p.x * unit;
        y = 0.5f * static_cast<float>(s.height) - p.y * unit;
    }
    static bool within(const TouchRect& r, float x, float y, float slack)
    {
        return x >= r.left - slack && x <= r.right + slack && y >= r.top - slack && y <= r.bottom + slack;
    }

    OffscreenContext ctx_;
};

TEST_F(TouchControlsDrawn, EachControlDrawsInItsTargetAndTheHudInItsPlaces)
{
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.what);
        camera(s.width, s.height);
        const TouchRect energy = hudEnergyArea(s.width, s.height);
        const TouchRect score = hudScoreArea(s.width, s.height);

        // The HUD at its fullest: three other monsters' bars and a
        // seven-digit score.
        Target head, a, b, c;
        head.next = &a;
        a.next = &b;
        b.next = &c;
        a.monster.type = MonsterType::flutter;
        b.monster.type = MonsterType::techs;
        c.monster.type = MonsterType::vapour;
        for (Target* t : {&a, &b, &c}) {
            t->monster.energy = 50;
        }
        setTextOutline(true);
        const auto hud = testing::objectFeedback(400000, false, [&] { drawHud(viewRecords(&head), 80, 1234567, 0); });
        ASSERT_GT(hud.size(), 20u);
        int outside = 0;
        for (const Primitive& p : hud) {
            for (const auto& v : p.points) {
                float x = 0, y = 0;
                toSurface(s, v, x, y);
                outside += within(energy, x, y, 1.0f) || within(score, x, y, 1.0f) ? 0 : 1;
            }
        }
        EXPECT_EQ(outside, 0) << "HUD points outside the places the touch layout keeps clear";

        TouchPicture picture;
        picture.shown = true;
        picture.width = s.width;
        picture.height = s.height;
        picture.layout = touchLayout(s.width, s.height, s.scalePercent);
        picture.pressed[touchControlIndex(TouchControl::attack)] = true;
        picture.pressed[touchControlIndex(TouchControl::stick)] = true;
        // The knob pushed as far as it goes, up and to the left.
        picture.knobX = picture.layout.stickX - 0.42f * picture.layout.stickRadius;
        picture.knobY = picture.layout.stickY - 0.42f * picture.layout.stickRadius;
        const auto drawn = testing::objectFeedback(400000, false, [&] { drawTouchControls(picture); });
        ASSERT_GT(drawn.size(), 6u);
        int stray = 0, onHud = 0, litAttack = 0, opaqueFaces = 0;
        for (const Primitive& p : drawn) {
            for (const auto& v : p.points) {
                float x = 0, y = 0;
                toSurface(s, v, x, y);
                const bool inSome = std::any_of(std::begin(kAllTouchControls), std::end(kAllTouchControls),
                                                [&](TouchControl tc) { return within(picture.layout.rect(tc), x, y, 1.5f); });
                stray += inSome ? 0 : 1;
                onHud += within(energy, x, y, 0.0f) || within(score, x, y, 0.0f) ? 1 : 0;
                if (p.polygon && within(picture.layout.rect(TouchControl::attack), x, y, 0.0f) &&
                    std::abs(v.rgba[0] - orange[0]) < 1e-3f && std::abs(v.rgba[1] - orange[1]) < 1e-3f) {
                    ++litAttack;
                }
                if (p.polygon && v.rgba[3] > 0.95f && !(std::abs(v.rgba[0] - white[0]) < 1e-3f)) {
                    ++opaqueFaces;
                }
            }
        }
        EXPECT_EQ(stray, 0) << "points outside every control's target";
        EXPECT_EQ(onHud, 0) << "points on the HUD";
        EXPECT_GT(litAttack, 0) << "the held attack is not lit";
        EXPECT_EQ(opaqueFaces, 0) << "faces that hide the game under them";

        // Not shown: nothing drawn.
        picture.shown = false;
        EXPECT_TRUE(testing::objectFeedback(1000, false, [&] { drawTouchControls(picture); }).empty());
    }
}

} // namespace
} // namespace stompwick
