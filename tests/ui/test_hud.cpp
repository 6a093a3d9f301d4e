// The HUD in the overlay space, read back from its draw list and turned
// into object coordinates: bar ends and colours, the stacking of the other
// monsters' bars, and the texts.
#include "render/frame_view_build.h"
#include "render/record.h"
#include "render/catalogue.h"
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "game/game_state.h"
#include "render/palette.h"
#include "support/gl_test_support.h"
#include "backends/offscreen.h"
#include "ui/font.h"
#include "ui/hud.h"

namespace stompwick {
namespace {

constexpr int kSize = 600;

using Primitive = testing::FeedbackPrimitive;

// The overlay camera: 60 degrees, aspect 1, eye at (0, 0, 9).
class HudTest : public ::testing::Test {
protected:
    ~HudTest() override { setTextOutline(true); }
    HudTest() : ctx_(kSize, kSize)
    {
        rc::viewport(0, 0, kSize, kSize);
        testing::overlayCamera();
        rc::disable(rc::kCullFace);
        resetPalette();
        createFont();
        // The strokes are read alone; the outline has a test of its own.
        setTextOutline(false);
    }

    static std::vector<Primitive> feedback(const std::function<void()>& draw)
    {
        return testing::objectFeedback(200000, false, draw);
    }

    // The line segments, or the filled shapes: GL may hand a quad back as
    // two triangles, so a run of polygons with no line between them counts
    // as one shape (each bar is followed by its frame).
    static std::vector<Primitive> only(const std::vector<Primitive>& all, bool polygons)
    {
        std::vector<Primitive> out;
        bool inRun = false;
        for (const auto& p : all) {
            if (p.polygon != polygons) {
                inRun = false;
                continue;
            }
            if (polygons && inRun) {
                out.back().points.insert(out.back().points.end(), p.points.begin(), p.points.end());
            } else {
                out.push_back(p);
            }
            inRun = polygons;
        }
        return out;
    }

    // The line segments of the white frame of a bar at a vertical offset,
    // then of the texts, as the HUD should emit them.
    static void frameAt(float offset)
    {
        rc::begin(rc::kLineLoop);
        rc::vertex2f(-4, 4.81f + offset);
        rc::vertex2f(-4, 4.39f + offset);
        rc::vertex2f(-1, 4.39f + offset);
        rc::vertex2f(-1, 4.81f + offset);
        rc::end();
    }
    static void textAt(float x, float y, const char* text)
    {
        rc::pushMatrix();
        rc::translatef(x, y, 0);
        drawText(catalogue().fontBase, text);
        rc::popMatrix();
    }

    static void expectSameLines(const std::vector<Primitive>& got, const std::vector<Primitive>& want)
    {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            for (int k = 0; k < 2; ++k) {
                EXPECT_NEAR(got[i].points[k].x, want[i].points[k].x, 2e-3) << "segment " << i;
                EXPECT_NEAR(got[i].points[k].y, want[i].points[k].y, 2e-3) << "segment " << i;
                EXPECT_NEAR(got[i].points[k].z, 0, 2e-3) << "segment " << i;
            }
        }
    }

    OffscreenContext ctx_;
};

float minX(const Primitive& p)
{
    float m = 1e9f;
    for (const auto& v : p.points) m = std::fmin(m, v.x);
    return m;
}
float maxX(const Primitive& p)
{
    float m = -1e9f;
    for (const auto& v : p.points) m = std::fmax(m, v.x);
    return m;
}

TEST_F(HudTest, PlayerBarEndsAndColours)
{
    struct Case {
        float energy;
        float left, right; // filled part; equal ends for an empty bar
        const float* colour;
    } cases[] = {
        {100, -4, -1, grassGreen}, {50, -4, -2.5f, grassGreen}, {33, -4, -3.01f, brown},
        {10, -4, -3.7f, red},      {0, -4, -4, red},           {-20, -4.6f, -4, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.energy);
        const auto all = feedback([&] { drawHud({}, c.energy, 0, 0); });
        const auto bars = only(all, true);
        // A zero-width quad may be dropped on its way to the feedback buffer.
        if (c.left == c.right) {
            for (const auto& b : bars) {
                EXPECT_NEAR(maxX(b) - minX(b), 0, 1e-3);
            }
        } else {
            ASSERT_EQ(bars.size(), 1u);
            EXPECT_NEAR(minX(bars[0]), c.left, 2e-3);
            EXPECT_NEAR(maxX(bars[0]), c.right, 2e-3);
            for (const auto& v : bars[0].points) {
                EXPECT_NEAR(v.y, v.y > 4.6f ? 4.81f : 4.39f, 2e-3);
                for (int k = 0; k < 3; ++k) {
                    EXPECT_NEAR(v.rgba[k], c.colour[k], 1e-3);
                }
            }
        }
        // The frame of a full bar comes first among the lines, in white.
        const auto lines = only(all, false);
        ASSERT_GE(lines.size(), 4u);
        const std::vector<Primitive> frame(lines.begin(), lines.begin() + 4);
        expectSameLines(frame, only(feedback([] { frameAt(0); }), false));
        for (const auto& l : lines) {
            EXPECT_FLOAT_EQ(l.points[0].rgba[1], 1.0f) << "text and frames are white";
        }
    }
}

TEST_F(HudTest, BarsStayFilledWhenPolygonsAreLines)
{
    rc::polygonMode(rc::kLine);
    rc::enable(rc::kDepthTest);
    const auto bars = only(feedback([] { drawHud({}, 60, 0, 0); }), true);
    EXPECT_EQ(bars.size(), 1u);
    const int mode[2] = {rc::currentPolygonMode(), rc::currentPolygonMode()};
    EXPECT_EQ(mode[0], rc::kLine);
    EXPECT_TRUE(rc::isEnabled(rc::kDepthTest));
}

TEST_F(HudTest, OtherMonstersStackUnderThePlayerAndTheTextsSitInTheirPlaces)
{
    // List order is newest first; the third monster is off the plane and
    // takes no slot, the fourth has no name.
    Target head, a, b, off, odd;
    head.next = &a;
    a.next = &off;
    off.next = &b;
    b.next = &odd;
    a.monster.type = MonsterType::flutter;
    a.monster.energy = 20;
    a.x = -7.9f;
    b.monster.type = MonsterType::techs;
    b.monster.energy = 90;
    b.z = 8;
    off.monster.type = MonsterType::googelon;
    off.monster.energy = 100;
    off.x = 8.01f;
    odd.monster.type = static_cast<MonsterType>(7);
    odd.monster.energy = 5;

    const auto all = feedback([&] { drawHud(viewRecords(&head), 75, 1234567, 1); });
    const auto bars = only(all, true);
    ASSERT_EQ(bars.size(), 4u);
    const float offsets[] = {0, -0.6f, -1.2f, -1.8f};
    const float ends[] = {-1.75f, -3.4f, -1.3f, -3.85f};
    const float* colours[] = {grassGreen, brown, grassGreen, red};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(maxX(bars[i]), ends[i], 2e-3);
        float lo = 1e9f, hi = -1e9f;
        for (const auto& v : bars[i].points) {
            lo = std::fmin(lo, v.y);
            hi = std::fmax(hi, v.y);
        }
        EXPECT_NEAR(lo, 4.39f + offsets[i], 2e-3);
        EXPECT_NEAR(hi, 4.81f + offsets[i], 2e-3);
        EXPECT_NEAR(bars[i].points[0].rgba[0], colours[i][0], 1e-3);
        EXPECT_NEAR(bars[i].points[0].rgba[1], colours[i][1], 1e-3);
    }

    const auto want = feedback([] {
        frameAt(0);
        frameAt(-0.6f);
        textAt(-3.8f, -0.6f + 4.4f, "Flutter");
        frameAt(-1.2f);
        textAt(-3.8f, -1.2f + 4.4f, "Techs");
        frameAt(-1.8f);
        textAt(-3.8f, 4.45f, "energy:");
        // Too long to start at 1.9 on the surface: it ends at 5 instead.
        textAt(5.0f - textAdvance("score: 1234567"), 4.45f, "score: 1234567");
        textAt(-0.7f, 4.6f, "<p>aused");
    });
    expectSameLines(only(all, false), only(want, false));
}

TEST_F(HudTest, ScoreTakesTheDigitsItNeedsAndNoPauseWordWhilePlaying)
{
    for (int score : {0, 7, -40}) {
        SCOPED_TRACE(score);
        const auto all = feedback([&] { drawHud({}, 100, score, 0); });
        const auto want = feedback([&] {
            frameAt(0);
            textAt(-3.8f, 4.45f, "energy:");
            textAt(1.9f, 4.45f, ("score: " + std::to_string(score)).c_str());
        });
        expectSameLines(only(all, false), only(want, false));
    }
}

} // namespace
} // namespace stompwick
