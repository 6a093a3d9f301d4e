// The monsters' mouth beams, read from the draw list, and the widths of the
// army's maser beams, measured in the pixels.
#include "render/record.h"
#include "render/backend.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "game/game_state.h"
#include "game/random.h"
#include "render/army.h"
#include "render/draw_random.h"
#include "render/palette.h"
#include "support/gl_test_support.h"
#include "support/test_support.h"
#include "backends/offscreen.h"

namespace stompwick {
namespace {

// The camera shows -6 to 6 on 480 pixels, so one world unit is 40 pixels and world x = 0 falls on
// column 240.
constexpr int kSize = 480;
constexpr float kHalf = 6.0f;

struct End {
    float p[3];
    float c[4];
};
// The ends keep the order in which they were drawn: for a monster's beam a is the tip and b the
// mouth, for a maser a is the gun and b the target.
struct Line {
    End a, b;
};

// The context is opened first, as a member, and the constructor then sets the camera that lines()
// and measure() rely on. The conversion in lines() undoes exactly this orthoCube call, so a test
// that changes the camera would get wrong positions.
class BeamTest : public ::testing::Test {
protected:
    BeamTest() : ctx_(kSize, kSize)
    {
        testing::freshGame();
        resetPalette();
        testing::orthoCube(kSize, kHalf);
        rc::shadeModel(rc::kFlat);
        rc::lineWidth(1.0f);
    }
    ~BeamTest() override { resetGameState(); }

    // Runs draw in feedback mode and turns the recorded window coordinates back into world units.
    // What is drawn has to stay within kHalf on each axis, as clipping would move the ends.
    std::vector<Line> lines(const std::function<void()>& draw)
    {
        const std::vector<float> buffer = testing::feedbackOf(testing::k3dColor, 1 << 16, draw);
        const int n = static_cast<int>(buffer.size());
        const float scale = kSize / (2 * kHalf);
        auto end = [&](const float* f) {
            End e{};
            // Window to world: at scale 40, window x 400 gives 400 / 40 - 6 = 4.
            e.p[0] = f[0] / scale - kHalf;
            e.p[1] = f[1] / scale - kHalf;
            // Depth runs the other way, as the camera looks along -z: 0 is the near side at z = 6,
            // 0.5 is z = 0 and 1 is z = -6.
            e.p[2] = kHalf - f[2] * 2 * kHalf;
            std::copy(f + 3, f + 7, e.c);
            return e;
        };
        std::vector<Line> out;
        for (int i = 0; i < n;) {
            const int token = static_cast<int>(buffer[i++]);
            // A line takes one token and two vertices of seven floats: x, y, z and four of colour.
            // Another token has a length not known here, so reading on would take coordinates for
            // tokens.
            if (token != testing::kLineToken && token != testing::kLineResetToken) {
                ADD_FAILURE() << "unexpected token " << token;
                break;
            }
            out.push_back({end(&buffer[i]), end(&buffer[i + 7])});
            i += 14;
        }
        return out;
    }

    OffscreenContext ctx_;
};

bool onGround(const Line& l)
{
    // Both ends are checked because a steep beam's tip also comes down near -1, while its mouth
    // end stays at 0.2.
    return std::fabs(l.a.p[1] + 0.997f) < 1e-3f && std::fabs(l.b.p[1] + 0.997f) < 1e-3f;
}

TEST_F(BeamTest, LineCountAndGroundTraceByDetail)
{
    struct Case {
        DetailLevel detail;
        size_t bundle;
        bool trace;
    };
    for (const Case c : {Case{DetailLevel::vector, 4, false}, Case{DetailLevel::low, 4, false}, Case{DetailLevel::medium, 25, true},
                         Case{DetailLevel::high, 40, true}}) {
        const auto all = lines([&] { drawMonsterBeam(0, 0, 0, 150, MonsterType::googelon, c.detail); });
        const size_t traces = static_cast<size_t>(std::count_if(all.begin(), all.end(), onGround));
        EXPECT_EQ(all.size() - traces, c.bundle) << "detail " << c.detail;
        EXPECT_EQ(traces, c.trace ? 1u : 0u) << "detail " << c.detail;
    }
}

TEST_F(BeamTest, ReachAndEndHeightFollowHeadingAndTilt)
{
    // Tilt is in tenths of a degree, positive downwards, and a beam is 4 long from a mouth at
    // height 0.2: tilt 150 ends at 0.2 - 4 sin 15° = -0.835.
    const float down15 = 0.2f - 4 * std::sin(15 * kPi / 180);
    const float up40 = 0.2f + 4 * std::sin(40 * kPi / 180);
    // The ground lies 1.2 below the mouth. At tilt 400 a full beam would end at -2.37, so it is
    // cut at 1.2 / cos 50° = 1.2 / sin 40° = 1.87. That length is expected as the horizontal reach
    // too, just as the uncut beams end a full 4 away.
    const float reach50 = 1.2f / std::cos(50 * kPi / 180);
    struct Case {
        float x, z;
        int heading, tilt;
        float end[3];
    };
    const Case cases[] = {
        {0, 0, 0, 150, {0, down15, 4}},                // the set-up tilt, along +z
        {0, 0, 900, 150, {4, down15, 0}},              // heading 900 along +x
        {0, 0, 0, 400, {0, -1, reach50}},              // steep: meets the ground
        {0, 0, 0, -400, {0, up40, 4}},                 // looking up
        {1.5f, -1, 1800, 0, {1.5f, 0.2f, -5}},  // another monster, backwards
    };
    for (const Case& c : cases) {
        const auto all = lines([&] { drawMonsterBeam(c.x, c.z, c.heading, c.tilt, MonsterType::flutter, DetailLevel::medium); });
        for (const Line& l : all) {
            // The trace starts under the monster and ends under the beam's end without the shake,
            // hence the tighter tolerance than for the tips.
            if (onGround(l)) {
                EXPECT_NEAR(l.a.p[0], c.x, 1e-3f);
                EXPECT_NEAR(l.b.p[0], c.end[0], 1e-2f);
                EXPECT_NEAR(l.b.p[2], c.end[2], 1e-2f);
                continue;
            }
            // The tip, shaken by at most 0.04 on each axis, then the mouth.
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(l.a.p[k], c.end[k], 0.041f) << "heading " << c.heading << " tilt " << c.tilt;
            }
            const float mouth[3] = {c.x, 0.2f, c.z};
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(l.b.p[k], mouth[k], 1e-3f);
            }
            EXPECT_FLOAT_EQ(l.a.c[0], 0.95f);   // Flutter's orange tips
            EXPECT_NEAR(l.b.c[1], orange2[1], 1e-3f);
        }
    }
}

TEST_F(BeamTest, BundleFlickersAndLeavesTheStateAsFound)
{
    // Flat shading and width 3 are not OpenGL's defaults, so the checks at the end tell a restored
    // state from one merely set back to the defaults.
    rc::shadeModel(rc::kFlat);
    rc::lineWidth(3.0f);
    const auto first = lines([] { drawMonsterBeam(0, 0, 0, 150, MonsterType::googelon, DetailLevel::high); });
    const auto second = lines([] { drawMonsterBeam(0, 0, 0, 150, MonsterType::googelon, DetailLevel::high); });
    ASSERT_EQ(first.size(), second.size());
    int moved = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        // Each comparison adds 0 or 1. The threshold lies above the rounding left by the
        // conversion from window coordinates.
        moved += std::fabs(first[i].a.p[0] - second[i].a.p[0]) > 1e-4f;
    }
    EXPECT_GT(moved, 20);
    // Googelon's tips are blue-green, the mouth end blue.
    EXPECT_FLOAT_EQ(first[0].a.c[2], 0.95f);
    // Index 0 has to be a line of the bundle, so these checks also need the ground trace not to be
    // drawn first.
    EXPECT_FLOAT_EQ(first[0].a.c[0], 0.0f);
    EXPECT_FLOAT_EQ(first[0].b.c[2], blue[2]);

    const int shade = rc::currentShadeModel();
    EXPECT_EQ(shade, rc::kFlat);
    float width = 0;
    width = rc::currentLineWidth();
    EXPECT_FLOAT_EQ(width, 3.0f);
}

// The flicker comes from the renderer's own sequence: the game's is left
// alone, and a level reset starts the flicker over, as a replay must.
TEST_F(BeamTest, FlickerRestartsAtALevelResetAndLeavesTheGamesSequence)
{
    GameState& g = gameState();
    g.randomSeed = 11;
    g.levelResets = 1;
    // Collects the tip positions alone, since the mouth ends do not flicker.
    auto tips = [&] {
        std::vector<float> out;
        for (const Line& l : lines([] { drawMonsterBeam(0, 0, 0, 150, MonsterType::googelon, DetailLevel::high); })) {
            out.insert(out.end(), l.a.p, l.a.p + 3);
        }
        return out;
    };
    const std::uint64_t gameSequence = randomState();
    followLevelReset(g.randomSeed, g.levelResets);
    const auto first = tips();
    followLevelReset(g.randomSeed, g.levelResets); // nothing new: the flicker goes on
    const auto second = tips();
    // The seed stays 11 and only the count changes, so the restart must follow from the count, and
    // the flicker must start from the same place whatever the count is.
    g.levelResets = 2;
    followLevelReset(g.randomSeed, g.levelResets);
    const auto third = tips();
    EXPECT_EQ(randomState(), gameSequence);
    EXPECT_NE(second, first);
    // Exact equality is meant: the same random numbers go through the same arithmetic.
    EXPECT_EQ(third, first);
}

// Widths across a vertical beam in the middle row: the lit run, and the run
// bright in red (the white core shows through the blue glow).
struct Widths {
    int glow = 0;
    int core = 0;
};

// Needs a black background, since any lit pixel counts as glow. The core's pixels are lit too, so
// glow is the full width of the beam and not just its rim.
Widths measure(const OffscreenContext& ctx)
{
    Widths w;
    for (int x = 0; x < kSize; ++x) {
        const auto p = ctx.pixel(x, kSize / 2);
        w.glow += p.r + p.g + p.b > 0;
        w.core += p.r > 90;
    }
    return w;
}

TEST_F(BeamTest, MaserWidthsFollowTheViewportAndTheView)
{
    struct Case {
        int viewportWidth;
        ViewCode view;
        float core, glow;
    };
    // 800 wide: 4.56 and 8.8 close up, 2.32 and 4.56 from the Overview.
    const Case cases[] = {
        {800, ViewCode::monster, 4.56f, 8.8f}, {800, ViewCode::army, 4.56f, 8.8f},
        {800, ViewCode::overview, 2.32f, 4.56f},   {800, ViewCode::map, 2.32f, 4.56f},
        {1600, ViewCode::overview, 4.64f, 9.12f},
    };
    for (const Case& c : cases) {
        rc::clearColor(0, 0, 0, 1);
        rc::clear(rc::kColourBuffer);
        rc::lineWidth(1.5f);
        // From the gun straight up to the middle of a body from -1 to 3.
        drawMaser({0.0f, -4.0f, 0.0f, VehicleType::maser}, {0.0f, 0.0f, 3.0f, -1.0f}, c.viewportWidth, c.view, DetailLevel::medium);
        submitRecorded();
        // With a tolerance of 0.5 a single whole number fits each width: 5 for 4.56, 9 for 8.8, 2
        // for 2.32.
        const Widths w = measure(ctx_);
        // The rasteriser rounds a line's width to whole pixels.
        EXPECT_NEAR(w.core, c.core, 0.5f) << c.viewportWidth << " view " << viewValue(c.view);
        EXPECT_NEAR(w.glow, c.glow, 0.5f) << c.viewportWidth << " view " << viewValue(c.view);
        float width = 0;
        width = rc::currentLineWidth();
        EXPECT_FLOAT_EQ(width, 1.5f);
        EXPECT_FALSE(rc::isEnabled(rc::kBlend));
    }
}

TEST_F(BeamTest, MaserGlowColourByVehicle)
{
    struct Case {
        VehicleType type;
        const float* glow;
    };
    testing::ReportCapture reports;
    // The tank has no maser: it is drawn with a white glow and accounts for the single report
    // expected after the loop, so the other three types must report nothing.
    for (const Case c : {Case{VehicleType::maser, skyBlue}, Case{VehicleType::mechaG, red}, Case{VehicleType::hunter, orange}, Case{VehicleType::tank, white}}) {
        const auto all = lines([&] {
            drawMaser({0, 0, 0, c.type}, {1, 1, 1, 0}, 800, ViewCode::overview, DetailLevel::low);
        });
        // The core is drawn first and the glow second. The assertion stops the test before the
        // indices below could run past the end.
        ASSERT_EQ(all.size(), 2u);
        EXPECT_FLOAT_EQ(all[0].a.c[1], white[1]) << "the core is white";
        EXPECT_FLOAT_EQ(all[1].a.c[0], c.glow[0]) << "type " << c.type;
        EXPECT_FLOAT_EQ(all[1].a.c[1], c.glow[1]) << "type " << c.type;
        // The beam ends halfway up the body, between its top at 1 and its bottom at 0.
        const float end[3] = {1, 0.5f, 1};
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(all[1].b.p[k], end[k], 1e-3f);
    }
    EXPECT_EQ(reports.count("Invalid Vehicle Type (drawMaser)"), 1);
}

} // namespace
} // namespace stompwick
