// The monster models, looked at in the pixels: every check draws the model
// with an orthographic camera from the front, the side or above and reads
// where its colours land. Half-spaces cut away what would hide the part
// under test (the body over its shadow, one leg behind the other).
#include "render/record.h"
#include "render/backend.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "render/gl_state.h"
#include "render/monsters.h"
#include "render/palette.h"
#include "support/gl_test_support.h"
#include "support/test_support.h"
#include "backends/offscreen.h"

namespace stompwick {
namespace {

constexpr int kSize = 400;
constexpr float kHalf = 1.0f;              // the picture spans -1..1 world units
constexpr float kPixel = 2 * kHalf / kSize;  // 0.005 units

enum class Camera {
    kFront,  // looking along -z: screen x = x, screen y = y
    kSide,   // from +x looking along -x: screen x = -z, screen y = y
    kTop,    // from above: screen x = x, screen y = -z
};

using Plane = std::array<double, 4>;  // keeps a x + b y + c z + d >= 0
using Rgb = OffscreenContext::Rgb;

struct Box {
    bool any = false;
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    float cx() const { return 0.5f * (x0 + x1); }
    float cy() const { return 0.5f * (y0 + y1); }
};

class Picture {
public:
    explicit Picture(std::vector<unsigned char> rgba) : rgba_(std::move(rgba)) {}

    // The pixel under the world point (x, y) of the screen.
    Rgb at(float x, float y) const
    {
        const int i = static_cast<int>((x + kHalf) / kPixel);
        const int j = static_cast<int>((y + kHalf) / kPixel);
        return pixel(i, j);
    }

    // The screen extent of the pixels that `match`, within the screen
    // rectangle [x0, x1] x [y0, y1].
    Box extent(const std::function<bool(Rgb)>& match, float x0 = -kHalf, float x1 = kHalf, float y0 = -kHalf,
               float y1 = kHalf) const
    {
        Box b;
        for (int j = 0; j < kSize; ++j) {
            for (int i = 0; i < kSize; ++i) {
                const float x = -kHalf + (i + 0.5f) * kPixel;
                const float y = -kHalf + (j + 0.5f) * kPixel;
                if (x < x0 || x > x1 || y < y0 || y > y1 || !match(pixel(i, j))) {
                    continue;
                }
                b.any = true;
                b.x0 = std::min(b.x0, x);
                b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y);
                b.y1 = std::max(b.y1, y);
            }
        }
        return b;
    }

    int count(const std::function<bool(Rgb)>& match) const
    {
        int n = 0;
        for (int j = 0; j < kSize; ++j) {
            for (int i = 0; i < kSize; ++i) {
                n += match(pixel(i, j)) ? 1 : 0;
            }
        }
        return n;
    }

private:
    Rgb pixel(int i, int j) const
    {
        const size_t k = (static_cast<size_t>(j) * kSize + i) * 4;
        return {rgba_[k], rgba_[k + 1], rgba_[k + 2]};
    }

    std::vector<unsigned char> rgba_;
};

bool near(int a, int b, int tolerance = 3)
{
    return std::abs(a - b) <= tolerance;
}

bool isBackground(Rgb c)
{
    return c.r == 0 && c.g == 0 && c.b == 0;
}
bool isSomething(Rgb c)
{
    return !isBackground(c);
}
// White and its shades: claws, eyes, brims.
bool isWhitish(Rgb c)
{
    return near(c.r, c.g) && near(c.g, c.b) && c.r > 100;
}
// darkGrey at full strength, as the ground shadows are drawn.
bool isShadow(Rgb c)
{
    return near(c.r, 51) && near(c.g, 51) && near(c.b, 51);
}
bool isBrown(Rgb c)
{
    return c.r > 100 && c.b < 20 && c.g > 0.3 * c.r && c.g < 0.6 * c.r;
}
bool isRed(Rgb c)
{
    return c.r > 100 && c.g < 0.3 * c.r && c.b < 40;
}
// tan: equal red and green, two thirds of it in blue.
bool isTan(Rgb c)
{
    return c.r > 80 && near(c.r, c.g, 6) && c.b > 0.55 * c.r && c.b < 0.8 * c.r;
}
bool isGreen(Rgb c)
{
    return c.g > 60 && c.g > 1.5 * c.r && c.b < 40;
}

class MonsterModelsTest : public ::testing::Test {
protected:
    MonsterModelsTest() : ctx_(kSize, kSize)
    {
        testing::freshGame();
        resetPalette();
        GlStartupGraphics graphics;
        graphics.setFixedState();
        rc::shadeModel(rc::kFlat);
        buildMonsterPartLists();
        buildFlutterLists();
    }

    // Draws at `detail` under the camera, with the game's raster state for
    // that detail, and reads the picture back.
    Picture shoot(Camera camera, const std::function<void()>& draw, DetailLevel detail = DetailLevel::medium,
                  const std::vector<Plane>& keep = {}, const float clear[3] = nullptr)
    {
        rc::viewport(0, 0, kSize, kSize);
        testing::orthoCamera(-kHalf, kHalf, -kHalf, kHalf, -10, 10);
        if (camera == Camera::kSide) {
            rc::rotatef(-90, 0, 1, 0);
        } else if (camera == Camera::kTop) {
            rc::rotatef(90, 1, 0, 0);
        }
        std::vector<testing::Plane> eyePlanes;
        for (const Plane& p : keep) {
            eyePlanes.push_back(testing::eyePlane(p));
        }
        if (clear != nullptr) {
            rc::clearColor(clear[0], clear[1], clear[2], 1);
        } else {
            rc::clearColor(0, 0, 0, 1);
        }
        rc::clear(rc::kColourBuffer | rc::kDepthBuffer);
        rc::setRaster(detailRaster(detail));
        {
            // Only what lies in the kept half-spaces goes on to be drawn.
            DrawList drawn;
            {
                rc::ListCapture capture;
                draw();
                drawn = testing::keepHalfSpaces(capture.list(), eyePlanes);
            }
            rc::appendList(drawn);
        }
        rc::setRaster(detailRaster(DetailLevel::medium));
        submitRecorded();
        return Picture(ctx_.readPixels());
    }

    static Monster monster(MonsterType type)
    {
        Monster m;
        m.type = type;
        m.energy = 100;
        return m;
    }

    OffscreenContext ctx_;
};

// Only what lies on the ground is left: everything above y = -0.99 is cut.
const Plane kGroundOnly = {0, -1, 0, -0.99};

// Each way a monster can be drawn, as the frame chooses among them.
struct Model {
    const char* name;
    MonsterType type;
    std::function<void(const Monster&, DetailLevel detail)> draw;
};

const std::vector<Model>& allModels()
{
    static const std::vector<Model> models = {
        {"Googelon", MonsterType::googelon, [](const Monster& m, DetailLevel d) { drawGoogelon(m, 0, 0, d); }},
        {"Googelon cutaway", MonsterType::googelon, [](const Monster& m, DetailLevel d) { drawGoogelonCutaway(m, 0, 0, d); }},
        {"The Vapour", MonsterType::vapour, [](const Monster& m, DetailLevel d) { drawVapour(m, 0, d); }},
        {"Techs", MonsterType::techs, [](const Monster& m, DetailLevel d) { drawTechs(m, d); }},
        {"Techs cutaway", MonsterType::techs, [](const Monster& m, DetailLevel d) { drawTechsCutaway(m, d); }},
        {"Flutter", MonsterType::flutter, [](const Monster& m, DetailLevel d) { drawFlutter(m, 0, 0, 0, ViewCode::overview, d); }},
        {"Flutter in the Monster view", MonsterType::flutter,
         [](const Monster& m, DetailLevel d) { drawFlutter(m, 0, 0, 0, ViewCode::monster, d); }},
    };
    return models;
}

TEST_F(MonsterModelsTest, ShadowsOnlyAtMediumAndHighAndNeverForTheDead)
{
    for (const Model& model : allModels()) {
        for (const DetailLevel detail : {DetailLevel::vector, DetailLevel::low, DetailLevel::medium, DetailLevel::high}) {
            for (const int dead : {0, 1}) {
                Monster m = monster(model.type);
                m.dead = dead;
                m.energy = dead ? 0.0f : 100.0f;
                m.deathCounter = dead ? 10 : 0;
                const Picture p = shoot(Camera::kTop, [&] { model.draw(m, detail); }, detail, {kGroundOnly});
                // At Vector a shadow would show as its dark grey outline.
                const bool expected = model.type != MonsterType::vapour && detail > DetailLevel::low && !dead;
                EXPECT_EQ(p.count(isShadow) > 0, expected)
                    << model.name << " detail " << detail << " dead " << dead;
                if (expected) {
                    EXPECT_GT(p.count(isShadow), 1000) << model.name << " detail " << detail;
                }
            }
        }
    }
}

TEST_F(MonsterModelsTest, ShadowsCoverTheWholeOutlineOfTheModel)
{
    // Seen from above, every piece of a shadow must face up (back faces are
    // culled): the outline reaches out to the wing tips, the tail's tip and
    // Techs' side bars. Top view: screen y is -z.
    struct Case {
        const char* name;
        MonsterType type;
        Box expected;
    };
    const Case cases[] = {
        {"Googelon", MonsterType::googelon, {true, -0.3f, 0.3f, -0.2f, 0.7f}},
        {"Techs", MonsterType::techs, {true, -0.23f, 0.23f, -0.2f, 0.2f}},
        {"Flutter", MonsterType::flutter, {true, -0.5f, 0.5f, -0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        const Model& model = *std::find_if(allModels().begin(), allModels().end(),
                                            [&](const Model& m) { return m.type == c.type; });
        const Monster m = monster(c.type);
        const Box got = shoot(Camera::kTop, [&] { model.draw(m, DetailLevel::medium); }, DetailLevel::medium, {kGroundOnly})
                            .extent(isShadow);
        ASSERT_TRUE(got.any) << c.name;
        EXPECT_NEAR(got.x0, c.expected.x0, 2 * kPixel) << c.name;
        EXPECT_NEAR(got.x1, c.expected.x1, 2 * kPixel) << c.name;
        EXPECT_NEAR(got.y0, c.expected.y0, 2 * kPixel) << c.name;
        EXPECT_NEAR(got.y1, c.expected.y1, 2 * kPixel) << c.name;
    }
    // Flutter's tail triangle, between the wings at the back.
    const Monster f = monster(MonsterType::flutter);
    const Picture p = shoot(Camera::kTop, [&] { drawFlutter(f, 0, 0, 0, ViewCode::overview, DetailLevel::medium); }, DetailLevel::medium,
                            {kGroundOnly});
    EXPECT_TRUE(isShadow(p.at(0.0f, 0.25f)));
    // Techs' round shadow under its ball, clear of the cross of bars.
    const Monster t = monster(MonsterType::techs);
    const Picture q = shoot(Camera::kTop, [&] { drawTechs(t, DetailLevel::medium); }, DetailLevel::medium, {kGroundOnly});
    EXPECT_TRUE(isShadow(q.at(0.0f, 0.1f)));
    EXPECT_TRUE(isBackground(q.at(0.0f, 0.14f)));
}

TEST_F(MonsterModelsTest, GoogelonsLegsStepInOppositePhaseAndTheirShadowsFollowFore_And_Aft)
{
    struct Leg {
        const char* name;
        Plane side;    // keeps only this leg
        float sign;    // +1 for the leg at x = +0.2
    };
    const Leg legs[] = {{"right", {1, 0, 0, 0}, 1.0f}, {"left", {-1, 0, 0, 0}, -1.0f}};
    auto claws = [&](const Monster& m, const Plane& side) {
        // Side view: screen x is -z. Claws are the white below the knees.
        return shoot(Camera::kSide, [&] { drawGoogelon(m, 0, 0, DetailLevel::medium); }, DetailLevel::medium, {side})
            .extent(isWhitish, -kHalf, kHalf, -kHalf, -0.85f);
    };
    auto footShadow = [&](const Monster& m, float sign) {
        // Beyond x = 0.21 only the foot's shadow lies on the ground.
        const Plane outside = {sign, 0, 0, -0.21};
        return shoot(Camera::kTop, [&] { drawGoogelon(m, 0, 0, DetailLevel::medium); }, DetailLevel::medium,
                     {kGroundOnly, outside})
            .extent(isShadow);
    };

    Monster still = monster(MonsterType::googelon);
    Monster stepping = still;
    stepping.swayX = 0.02f;
    stepping.swayY = 0.05f;
    for (const Leg& leg : legs) {
        const Box rest = claws(still, leg.side);
        const Box moved = claws(stepping, leg.side);
        ASSERT_TRUE(rest.any && moved.any) << leg.name;
        EXPECT_NEAR(moved.cy() - rest.cy(), leg.sign * 0.02f, 1.5f * kPixel) << leg.name << " height";
        EXPECT_NEAR(-(moved.cx() - rest.cx()), leg.sign * 0.05f, 1.5f * kPixel) << leg.name << " forward";

        const Box restShadow = footShadow(still, leg.sign);
        const Box movedShadow = footShadow(stepping, leg.sign);
        ASSERT_TRUE(restShadow.any && movedShadow.any) << leg.name;
        // Top view: screen y is -z.
        EXPECT_NEAR(-movedShadow.cy(), leg.sign * 0.05f, 1.5f * kPixel) << leg.name << " shadow";
        EXPECT_NEAR(-restShadow.cy(), 0.0f, 1.5f * kPixel) << leg.name << " shadow at rest";
    }
}

TEST_F(MonsterModelsTest, GoogelonsTailSwingsWithTheFrameCount)
{
    for (const int frame : {0, 10, 30}) {
        const Monster m = monster(MonsterType::googelon);
        const Picture p = shoot(Camera::kTop, [&] { drawGoogelon(m, frame, 0, DetailLevel::medium); });
        // The tip of the tail is the red farthest back (top of the picture).
        const Box tail = p.extent(isRed);
        ASSERT_TRUE(tail.any);
        const Box tip = p.extent(isRed, -kHalf, kHalf, tail.y1 - 2 * kPixel, kHalf);
        const float turn = 10.0f * std::sin(frame * 0.15915f) * 3.14159265f / 180.0f;
        const float tipZ = -0.7f;
        EXPECT_NEAR(tip.cx(), tipZ * std::sin(turn), 2 * kPixel) << "frame " << frame;
        EXPECT_NEAR(tail.y1, -tipZ * std::cos(turn), 2 * kPixel) << "frame " << frame;
    }
}

TEST_F(MonsterModelsTest, HeadTurnsWithTheTilt)
{
    // From the side, the white of Googelon's eyes stands out in front of the
    // head. A tilt of 900 turns the head 90 degrees down about x.
    auto eyes = [&](int tilt) {
        Monster m = monster(MonsterType::googelon);
        m.tilt = tilt;
        return shoot(Camera::kSide, [&] { drawGoogelon(m, 0, 0, DetailLevel::medium); })
            .extent(isWhitish, -kHalf, -0.05f, -0.3f, kHalf);
    };
    const Box level = eyes(0);
    const Box down = eyes(900);
    ASSERT_TRUE(level.any && down.any);
    // Protruding part of the eyes: z 0.1..0.15, y 0.14..0.26.
    EXPECT_NEAR(-level.cx(), 0.125f, 2 * kPixel);
    EXPECT_NEAR(level.cy(), 0.2f, 2 * kPixel);
    EXPECT_NEAR(-down.cx(), 0.2f, 2 * kPixel);
    EXPECT_NEAR(down.cy(), -0.125f, 2 * kPixel);
}

TEST_F(MonsterModelsTest, CutawaysLeaveOutTheFacesInFrontOfTheEye)
{
    // From the front the full models show their bodies; the cutaways keep
    // only tops and backs there, so the same spots show the background.
    struct Case {
        const char* name;
        std::function<void(const Monster&)> full, cutaway;
        MonsterType type;
        float x, y;  // a spot on the body, in the front view
    };
    const Case cases[] = {
        {"Googelon body", [](const Monster& m) { drawGoogelon(m, 0, 0, DetailLevel::medium); },
         [](const Monster& m) { drawGoogelonCutaway(m, 0, 0, DetailLevel::medium); }, MonsterType::googelon, 0.0f, -0.5f},
        {"Googelon leg", [](const Monster& m) { drawGoogelon(m, 0, 0, DetailLevel::medium); },
         [](const Monster& m) { drawGoogelonCutaway(m, 0, 0, DetailLevel::medium); }, MonsterType::googelon, 0.25f, -0.85f},
        {"Techs post", [](const Monster& m) { drawTechs(m, DetailLevel::medium); },
         [](const Monster& m) { drawTechsCutaway(m, DetailLevel::medium); }, MonsterType::techs, 0.0f, -0.2f},
    };
    for (const Case& c : cases) {
        const Monster m = monster(c.type);
        const Picture full = shoot(Camera::kFront, [&] { c.full(m); });
        const Picture cut = shoot(Camera::kFront, [&] { c.cutaway(m); });
        EXPECT_TRUE(isSomething(full.at(c.x, c.y))) << c.name;
        EXPECT_TRUE(isBackground(cut.at(c.x, c.y))) << c.name;
        // The heads stay: the eye still sees the top of its own head.
        EXPECT_TRUE(isSomething(cut.at(0.0f, 0.15f))) << c.name;
    }
    // The cutaway's tail is cut short and casts no shadow: on the ground
    // only the body's and the feet's remain, none behind z = -0.2.
    const Monster g = monster(MonsterType::googelon);
    const Box fullShadow = shoot(Camera::kTop, [&] { drawGoogelon(g, 0, 0, DetailLevel::medium); }, DetailLevel::medium,
                                 {kGroundOnly})
                               .extent(isShadow);
    const Box cutShadow = shoot(Camera::kTop, [&] { drawGoogelonCutaway(g, 0, 0, DetailLevel::medium); },
                                DetailLevel::medium, {kGroundOnly})
                              .extent(isShadow);
    ASSERT_TRUE(fullShadow.any && cutShadow.any);
    EXPECT_NEAR(fullShadow.y1, 0.7f, 2 * kPixel);  // the tip's triangle
    EXPECT_NEAR(cutShadow.y1, 0.2f, 2 * kPixel);
    // And the tail itself ends at z = -0.4, without its tip.
    EXPECT_NEAR(shoot(Camera::kTop, [&] { drawGoogelonCutaway(g, 0, 0, DetailLevel::medium); }).extent(isRed).y1, 0.4f,
                2 * kPixel);

    // No claws on the cutaway's feet.
    EXPECT_TRUE(shoot(Camera::kFront, [&] { drawGoogelon(g, 0, 0, DetailLevel::medium); })
                    .extent(isWhitish, -kHalf, kHalf, -kHalf, -0.85f)
                    .any);
    EXPECT_FALSE(shoot(Camera::kFront, [&] { drawGoogelonCutaway(g, 0, 0, DetailLevel::medium); })
                     .extent(isWhitish, -kHalf, kHalf, -kHalf, -0.85f)
                     .any);
}

// One puff of the given size in the middle of the picture, the rest empty.
Monster onePuff(float size)
{
    Monster m;
    m.type = MonsterType::vapour;
    m.energy = 100;
    m.puffs[0].size = size;
    return m;
}

TEST_F(MonsterModelsTest, VapourColourFadesWhenDeadAndTurnsBlueAtChristmas)
{
    // Over a blue background, blending shows as blue let through.
    const float blueSky[3] = {0, 0, 1};
    struct Case {
        const char* name;
        int dead, deathCounter, christmas;
        DetailLevel detail;
        Rgb expected;
    };
    const Case cases[] = {
        {"alive, Medium: white at alpha 0.2", 0, 0, 0, DetailLevel::medium, {51, 51, 255}},
        {"alive, Low: plain white", 0, 0, 0, DetailLevel::low, {255, 255, 255}},
        {"Christmas, High: lightBlue40 blended", 0, 0, 1, DetailLevel::high, {31, 31, 255}},
        {"dead 20, Low: darkened to 0.56", 1, 20, 0, DetailLevel::low, {143, 143, 143}},
        {"dead 20, High: white at alpha 0.56", 1, 20, 0, DetailLevel::high, {143, 143, 255}},
        {"dead 45, Low: nearly black", 1, 45, 0, DetailLevel::low, {3, 3, 3}},
        {"dead 45, Medium: nearly gone", 1, 45, 0, DetailLevel::medium, {3, 3, 255}},
    };
    for (const Case& c : cases) {
        Monster m = onePuff(0.3f);
        m.dead = c.dead;
        m.energy = c.dead ? 0.0f : 100.0f;
        m.deathCounter = c.deathCounter;
        const Picture p = shoot(Camera::kFront, [&] { drawVapour(m, c.christmas, c.detail); }, c.detail, {}, blueSky);
        const Rgb got = p.at(0, 0);
        EXPECT_TRUE(near(got.r, c.expected.r) && near(got.g, c.expected.g) && near(got.b, c.expected.b))
            << c.name << ": got " << got.r << "," << got.g << "," << got.b;
        EXPECT_FALSE(rc::isEnabled(rc::kBlend)) << c.name;
    }
    // The fade is the dead Vapour's own: the shared entry keeps its colour.
    EXPECT_FLOAT_EQ(white40[0], 1.0f);
    EXPECT_FLOAT_EQ(white40[3], 0.4f);
}

TEST_F(MonsterModelsTest, VapourDrawsThirtyPuffsAtLowDetailAndAllFortyFiveOtherwise)
{
    // 45 small puffs laid out on a 9 by 5 grid facing the camera.
    Monster m = onePuff(0.0f);
    auto place = [](int i) { return std::array<float, 2>{-0.8f + 0.2f * (i % 9), 0.6f - 0.3f * (i / 9)}; };
    for (int i = 0; i < kPuffCount; ++i) {
        m.puffs[i].x = place(i)[0];
        m.puffs[i].y = place(i)[1];
        m.puffs[i].size = 0.09f;
    }
    for (const DetailLevel detail : {DetailLevel::vector, DetailLevel::low, DetailLevel::medium, DetailLevel::high}) {
        const Picture p = shoot(Camera::kFront, [&] { drawVapour(m, 0, detail); }, detail);
        int drawn = 0;
        int lastDrawn = -1;
        for (int i = 0; i < kPuffCount; ++i) {
            const auto at = place(i);
            // The cube's outline passes through its edge at half size 0.06.
            const Box cell = p.extent(isSomething, at[0] - 0.07f, at[0] + 0.07f, at[1] - 0.07f, at[1] + 0.07f);
            if (cell.any) {
                ++drawn;
                lastDrawn = i;
            }
        }
        const int expected = detail == DetailLevel::low ? 30 : 45;
        EXPECT_EQ(drawn, expected) << "detail " << detail;
        EXPECT_EQ(lastDrawn, expected - 1) << "detail " << detail;
    }
}

TEST_F(MonsterModelsTest, TechsFallsToItsTwoPanelsWhenItsDeathRunsOut)
{
    auto shot = [&](int deathCounter, int deadFrames, bool cutaway) {
        Monster m = monster(MonsterType::techs);
        m.energy = 0;
        m.dead = 1;
        m.deathCounter = deathCounter;
        m.deadFrames = deadFrames;
        return shoot(Camera::kFront, [&] {
            if (cutaway) {
                drawTechsCutaway(m, DetailLevel::medium);
            } else {
                drawTechs(m, DetailLevel::medium);
            }
        });
    };
    // 44: still whole, head and ball included.
    const Picture whole = shot(44, 0, false);
    EXPECT_TRUE(isSomething(whole.at(0.0f, 0.2f)));
    EXPECT_TRUE(isSomething(whole.at(0.0f, -0.8f)));
    EXPECT_TRUE(isBackground(whole.at(0.2f, 0.0f)));

    // 45: only the panels, standing at 0.2 either side of the centre.
    const Picture panels = shot(45, 0, false);
    EXPECT_TRUE(isBackground(panels.at(0.0f, 0.2f)));
    EXPECT_TRUE(isBackground(panels.at(0.0f, -0.8f)));
    const Box right = panels.extent(isSomething, 0.0f, kHalf);
    const Box left = panels.extent(isSomething, -kHalf, 0.0f);
    ASSERT_TRUE(right.any && left.any);
    EXPECT_NEAR(right.cx(), 0.2f, 2 * kPixel);
    EXPECT_NEAR(left.cx(), -0.2f, 2 * kPixel);
    EXPECT_NEAR(right.cy(), 0.0f, 2 * kPixel);
    EXPECT_NEAR(right.y1 - right.y0, 0.5f, 2 * kPixel);

    // Four frames later they have flown apart, one down and one up, each
    // tumbling about its own centre.
    const Picture flying = shot(45, 4, false);
    const Box r4 = flying.extent(isSomething, 0.0f, kHalf);
    const Box l4 = flying.extent(isSomething, -kHalf, 0.0f);
    ASSERT_TRUE(r4.any && l4.any);
    EXPECT_NEAR(r4.cx(), 0.4f, 2 * kPixel);
    EXPECT_NEAR(r4.cy(), -0.2f, 2 * kPixel);
    EXPECT_NEAR(l4.cx(), -0.4f, 2 * kPixel);
    EXPECT_NEAR(l4.cy(), 0.2f, 2 * kPixel);

    // The player's own eye sees nothing of it once it is gone.
    EXPECT_EQ(shot(45, 4, true).count(isSomething), 0);
}

TEST_F(MonsterModelsTest, FlutterFlapsAndBanksIntoItsTurn)
{
    // Seen from the front each wing is a thin band along a line through its
    // hinge, at height 0.15 on the centre line. The band's middle, read at
    // two places along each wing, gives the line.
    struct Case {
        int gameFrame;
        float steer;
    };
    const float deg = 3.14159265f / 180.0f;
    for (const Case c : {Case{0, 0.0f}, Case{5, 0.0f}, Case{0, 1.0f}, Case{15, -0.5f}}) {
        const Monster m = monster(MonsterType::flutter);
        const Picture p =
            shoot(Camera::kFront, [&] { drawFlutter(m, c.gameFrame, 0, c.steer, ViewCode::overview, DetailLevel::medium); });
        const float flap = 15.0f * std::sin(c.gameFrame * 0.3183f);
        const float bank = 10.0f * c.steer;
        const float hingeX = -0.15f * std::sin(bank * deg);
        const float hingeY = 0.15f * std::cos(bank * deg);
        const std::string name = "frame " + std::to_string(c.gameFrame) + " steer " + std::to_string(c.steer);
        struct Wing {
            const char* name;
            float angle;  // of the line from the hinge, in degrees
            float sign;   // +1 for the right wing
        };
        for (const Wing w : {Wing{"right", bank + flap, 1.0f}, Wing{"left", bank - flap, -1.0f}}) {
            for (const float x : {0.18f, 0.38f}) {
                const float at = w.sign * x;
                const Box band = p.extent(isBrown, at - kPixel, at + kPixel);
                ASSERT_TRUE(band.any) << name << " " << w.name << " at " << at;
                const float expected = hingeY + (at - hingeX) * std::tan(w.angle * deg);
                EXPECT_NEAR(band.cy(), expected, 2 * kPixel) << name << " " << w.name << " at " << at;
            }
        }
    }
}

TEST_F(MonsterModelsTest, FlutterShadowIsSeenThroughOnlyFromItsOwnEye)
{
    const float blueSky[3] = {0, 0, 1};
    const Monster m = monster(MonsterType::flutter);
    struct Case {
        ViewCode view;
        DetailLevel detail;
        Rgb expected;
    };
    // darkGrey has alpha 0.95: blended over blue it lets 5 % through.
    const Case cases[] = {
        {ViewCode::overview, DetailLevel::medium, {51, 51, 51}},
        {ViewCode::monster, DetailLevel::medium, {48, 48, 61}},
        {ViewCode::monster, DetailLevel::high, {48, 48, 61}},
    };
    for (const Case& c : cases) {
        const Picture p = shoot(Camera::kTop, [&] { drawFlutter(m, 0, 0, 0, c.view, c.detail); }, c.detail,
                                {kGroundOnly}, blueSky);
        const Rgb got = p.at(0.0f, 0.0f);
        EXPECT_TRUE(near(got.r, c.expected.r, 2) && near(got.g, c.expected.g, 2) && near(got.b, c.expected.b, 2))
            << "view " << c.view << " detail " << c.detail << ": got " << got.r << "," << got.g << "," << got.b;
        EXPECT_FALSE(rc::isEnabled(rc::kBlend));
    }
}

TEST_F(MonsterModelsTest, ChristmasDress)
{
    const Monster g = monster(MonsterType::googelon);
    const Monster f = monster(MonsterType::flutter);
    for (const int christmas : {0, 1}) {
        // A cap above Googelon's head (top at 0.3) and a sack behind it.
        const Picture front = shoot(Camera::kFront, [&] { drawGoogelon(g, 0, christmas, DetailLevel::high); }, DetailLevel::high);
        EXPECT_EQ(front.extent(isRed, -kHalf, kHalf, 0.35f, kHalf).any, christmas == 1);
        EXPECT_EQ(front.extent(isWhitish, -kHalf, kHalf, 0.31f, kHalf).any, christmas == 1);
        const Picture side = shoot(Camera::kSide, [&] { drawGoogelon(g, 0, christmas, DetailLevel::high); }, DetailLevel::high);
        EXPECT_EQ(side.count(isTan) > 100, christmas == 1);

        // Flutter's cap is green.
        const Picture flutter =
            shoot(Camera::kFront, [&] { drawFlutter(f, 0, christmas, 0, ViewCode::overview, DetailLevel::high); }, DetailLevel::high);
        EXPECT_EQ(flutter.count(isGreen) > 100, christmas == 1);
    }
}

TEST_F(MonsterModelsTest, EveryModelLeavesTheCallersStateAlone)
{
    rc::matrixMode(rc::kModelView);
    rc::loadIdentity();
    rc::translatef(0.25f, -0.5f, 1.0f);
    float before[16];
    testing::readModelView(before);
    const int depthBefore = rc::modelViewDepth();
    for (const Model& model : allModels()) {
        for (const DetailLevel detail : {DetailLevel::vector, DetailLevel::low, DetailLevel::medium, DetailLevel::high}) {
            for (const int dead : {0, 1}) {
                Monster m = monster(model.type);
                m.dead = dead;
                m.deathCounter = dead ? 45 : 0;
                m.deadFrames = dead ? 3 : 0;
                m.heading = 450;
                m.tilt = 200;
                model.draw(m, detail);
                float after[16];
                testing::readModelView(after);
                const int depth = rc::modelViewDepth();
                const std::string name = std::string(model.name) + " detail " + std::to_string(detailValue(detail));
                EXPECT_TRUE(std::equal(before, before + 16, after)) << name;
                EXPECT_EQ(depth, depthBefore) << name;
                EXPECT_FALSE(rc::isEnabled(rc::kBlend)) << name;
                EXPECT_TRUE(rc::isEnabled(rc::kCullFace)) << name;
                const int shade = rc::currentShadeModel();
                EXPECT_EQ(shade, rc::kFlat) << name;
                EXPECT_EQ(rc::takeErrorCount(), 0) << name;
            }
        }
    }
}

} // namespace
} // namespace stompwick
