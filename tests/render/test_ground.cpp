// The ground, the moving grid, the roads and the homing arrow, drawn
// offscreen from straight above and read back pixel by pixel.
#include "render/frame_view_build.h"
#include "render/record.h"
#include "render/backend.h"
#include "render/catalogue.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/game_state.h"
#include "render/gl_state.h"
#include "game/startup.h"
#include "render/ground.h"
#include "support/gl_test_support.h"
#include "support/test_support.h"
#include "backends/offscreen.h"

namespace stompwick {
namespace {

constexpr int kSize = 400;

// Channels run from 0 to 1, while pixels read back run from 0 to 255; same() does the scaling.
struct Rgb {
    float r, g, b;
};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kDarkGrey{0.2f, 0.2f, 0.2f};
constexpr Rgb kGrey55{0.55f, 0.55f, 0.55f};
constexpr Rgb kYellow{1, 1, 0};
constexpr Rgb kRed{0.98f, 0.17f, 0};

// A test sets the scale with lookDown, draws with drawOnce and then probes plane positions with
// expectAt. Positions are relative to the monster, who stands at the centre of the picture.
class GroundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::freshGame();
        ASSERT_TRUE(ctx.ok());
        GlStartupGraphics().setFixedState();
        rc::viewport(0, 0, kSize, kSize);
        lookDown(10);
    }
    void TearDown() override { resetGameState(); }

    // Keeps extent_ in step with the projection. at() turns plane positions into pixels with it,
    // so changing the projection alone would make later probes read the wrong place.
    void lookDown(float extent)
    {
        testing::lookStraightDown(extent);
        extent_ = extent;
    }

    void drawOnce(const std::vector<RoadSegment>& roads, float ox, float oz, DetailLevel detail, ViewCode view,
                  int christmas = 0)
    {
        rc::clear(rc::kColourBuffer | rc::kDepthBuffer);
        // With the depth test off, the order of drawing alone decides what covers what, so marks
        // and asphalt lying almost in one plane cannot hide each other by depth.
        rc::disable(rc::kDepthTest);
        // The road table as the game keeps it (ending with its mark), seen
        // through the frame's view of it.
        GameState& g = gameState();
        // The game state holds the table as a heap array, so the old one is freed before it is
        // replaced. An empty vector leaves the pointer null, which stands for no roads.
        delete[] g.roadTable;
        g.roadTable = nullptr;
        if (!roads.empty()) {
            // One entry more than given, for the end mark. A table that went through roads() then
            // carries two marks, and the first one ends it.
            g.roadTable = new RoadSegment[roads.size() + 1];
            std::copy(roads.begin(), roads.end(), g.roadTable);
            g.roadTable[roads.size()] = RoadSegment{0, 0, kRoadEndMark};
        }
        drawGround(buildFrameView(g).roads, ox, oz, detail, christmas, view);
        rc::enable(rc::kDepthTest);
        // The recorded commands have to be submitted before at() reads any pixels.
        submitRecorded();
    }

    // Maps -extent_ to extent_ onto 0 to kSize, with z negated so that a larger z gives a smaller
    // row. At extent 10, (5, 5) becomes pixel (300, 100). Points must lie inside the extent: x
    // equal to extent_ would give column 400, one past the last.
    OffscreenContext::Rgb at(float x, float z) const
    {
        const int px = static_cast<int>(std::floor((x + extent_) / (2 * extent_) * kSize));
        const int py = static_cast<int>(std::floor((-z + extent_) / (2 * extent_) * kSize));
        return ctx.pixel(px, py);
    }

    static bool same(const OffscreenContext::Rgb& p, const Rgb& c)
    {
        // Three steps of 255 absorb the rounding of colours such as 0.55, which is 140.25, and
        // still keep the two greys, 51 and 140, well apart.
        return std::abs(p.r - c.r * 255) <= 3 && std::abs(p.g - c.g * 255) <= 3 &&
               std::abs(p.b - c.b * 255) <= 3;
    }

    void expectAt(float x, float z, const Rgb& c, const char* what) const
    {
        const auto p = at(x, z);
        EXPECT_TRUE(same(p, c)) << what << " at (" << x << ", " << z << "): got " << p.r << " " << p.g
                                << " " << p.b;
    }

    OffscreenContext ctx{kSize, kSize};
    testing::ReportCapture reports;
    float extent_ = 10;
};

// A road table ends with its kind 10 entry.
std::vector<RoadSegment> roads(std::vector<RoadSegment> segments)
{
    // The vector is taken by value, so the caller's own list stays without the mark and can still
    // be indexed afterwards.
    segments.push_back(RoadSegment{0, 0, kRoadEndMark});
    return segments;
}

TEST(GridShift, KeepsTheMarksOnThePlanesIntegerLines)
{
    struct Case {
        float origin, shift;
    };
    // The expected shift is the origin less its ceiling: 2.3 - 3 = -0.7 and -2.3 + 2 = -0.3. It
    // therefore lies above -1 and at most at 0, and a whole origin gives 0.
    for (const Case& c : {Case{2.3f, -0.7f}, Case{-2.3f, -0.3f}, Case{3.0f, 0.0f}, Case{0.0f, 0.0f},
                          Case{-0.75f, -0.75f}, Case{0.25f, -0.75f}}) {
        EXPECT_NEAR(gridShift(c.origin), c.shift, 1e-5f) << c.origin;
    }
}

TEST_F(GroundTest, RoadSquaresAndTheirCentreMarks)
{
    struct Case {
        signed char kind;
        DetailLevel detail;
        float x, z; // a point relative to the square's centre
        Rgb colour;
        const char* what;
    };
    const Case cases[] = {
        {0, DetailLevel::medium, 0, 0, kYellow, "kind 0 dash"},
        {0, DetailLevel::medium, 0.1f, 0, kYellow, "kind 0 dash runs along x"},
        {0, DetailLevel::medium, 0, 0.1f, kDarkGrey, "kind 0 dash is narrow in z"},
        {0, DetailLevel::medium, 0.22f, 0.22f, kDarkGrey, "asphalt reaches 0.252"},
        {0, DetailLevel::medium, 0.27f, 0, kBlack, "and no further"},
        {1, DetailLevel::medium, 0, 0.1f, kYellow, "kind 1 dash runs along z"},
        {1, DetailLevel::medium, 0.1f, 0, kDarkGrey, "kind 1 dash is narrow in x"},
        {2, DetailLevel::medium, 0, 0, kYellow, "kind 2 square mark"},
        {2, DetailLevel::medium, 0.08f, 0, kDarkGrey, "kind 2 mark is small"},
        {0, DetailLevel::low, 0, 0, kDarkGrey, "no marks at Low"},
        {3, DetailLevel::medium, 0, 0, kGrey55, "plain piece"},
        {7, DetailLevel::medium, 0.2f, -0.2f, kGrey55, "any kind from 3 up is plain"},
    };
    // At extent 1 a unit is 200 pixels, so the asphalt's edge at 0.252 falls about 50 pixels from
    // the centre, between the probes at 0.22 (44 pixels) and 0.27 (54 pixels).
    lookDown(1);
    for (const Case& c : cases) {
        // The plane origin moves the square: a segment at plane (2, -1) seen
        // with the origin at (-2, 1) lies under the monster.
        drawOnce(roads({RoadSegment{2, -1, c.kind}}), -2, 1, c.detail, ViewCode::overview);
        expectAt(c.x, c.z, c.colour, c.what);
    }
}

TEST_F(GroundTest, RoadsWithinReachOnly)
{
    // The centres lie 0.05 to either side of the limit. The piece at -8.2 is set off to z 2
    // because its own square would otherwise cover the probe at -8.3 and hide that the first piece
    // is missing.
    const auto table = roads({RoadSegment{-8.3f, 0, 3}, RoadSegment{-8.2f, 2, 3}, RoadSegment{0, 8.3f, 3}});
    drawOnce(table, 0, 0, DetailLevel::medium, ViewCode::overview);
    expectAt(-8.3f, 0, kBlack, "beyond 8.25");
    expectAt(-8.2f, 2, kGrey55, "within 8.25");
    expectAt(0, 8.3f, kBlack, "beyond 8.25 in z");
    drawOnce(table, 0, 0, DetailLevel::medium, ViewCode::map);
    expectAt(-8.3f, 0, kGrey55, "map view reaches 50");
    expectAt(0, 8.3f, kGrey55, "map view reaches 50 in z");
}

TEST_F(GroundTest, RoadTableStopsAtItsEndMarkAndAtNineHundredNinetyNine)
{
    // 1200 squares on a 40 x 30 grid, all within the Map view's reach.
    std::vector<RoadSegment> segments;
    for (int i = 0; i < 1200; ++i) {
        // Column from the remainder, row from the whole division: entry 998 lands at (18, 9) and
        // entry 999 beside it at (19, 9). Neighbours are a full unit apart, so their squares do
        // not touch and each can be probed alone.
        segments.push_back(RoadSegment{static_cast<float>(i % 40 - 20), static_cast<float>(i / 40 - 15), 3});
    }
    // Extent 25 takes in the grid, which reaches 20 in x and 15 in z, and still leaves 8 pixels to
    // a unit.
    lookDown(25);
    drawOnce(roads(segments), 0, 0, DetailLevel::medium, ViewCode::map);
    expectAt(segments[0].x, segments[0].z, kGrey55, "first");
    expectAt(segments[998].x, segments[998].z, kGrey55, "999th");
    expectAt(segments[999].x, segments[999].z, kBlack, "1000th is dropped");
    expectAt(segments[1199].x, segments[1199].z, kBlack, "last is dropped");

    std::vector<RoadSegment> ended = {RoadSegment{0, 0, 3}, RoadSegment{0, 0, kRoadEndMark},
                                      RoadSegment{5, 5, 3}, RoadSegment{0, 0, kRoadEndMark}};
    // Passed without roads(), since the list holds its marks already; the first one must hide the
    // piece at (5, 5), which the Map view would otherwise reach.
    drawOnce(ended, 0, 0, DetailLevel::medium, ViewCode::map);
    expectAt(0, 0, kGrey55, "before the end mark");
    expectAt(5, 5, kBlack, "after the end mark");
}

TEST_F(GroundTest, HomingArrowPointsBackToThePlaneOrigin)
{
    struct Case {
        float ox, oz;
        bool drawn;
    };
    // The arrow appears beyond a distance of 36: (30, 20) is 36.06 away,
    // (30, 19.9) still 36.0001, (30, 19.8) 35.95.
    lookDown(3);
    for (const Case& c : {Case{30, 20, true}, Case{30, 19.9f, true}, Case{30, 19.8f, false}, Case{-40, 0, true}, Case{0, -40, true},
                          Case{0, 40, true}, Case{-25, -30, true}}) {
        SCOPED_TRACE(::testing::Message() << "origin " << c.ox << ", " << c.oz);
        drawOnce({}, c.ox, c.oz, DetailLevel::medium, ViewCode::overview);
        const float d = std::sqrt(c.ox * c.ox + c.oz * c.oz);
        // A plane point appears at its position plus (ox, oz), so the plane's origin lies in the
        // direction (ox, oz) from the monster. For (30, 20) the unit vector is about (0.83, 0.55),
        // which puts the head probe near (1.25, 0.83).
        const float ux = c.ox / d, uz = c.oz / d;
        if (c.drawn) {
            expectAt(1.5f * ux, 1.5f * uz, kRed, "arrow head towards the origin");
            expectAt(0, 0, kRed, "arrow at the monster's feet");
        } else {
            expectAt(0, 0, kBlack, "no arrow");
        }
        expectAt(-1.5f * ux, -1.5f * uz, kBlack, "nothing behind");
    }
}

// The grid marks and the ground squares are lists of the catalogue, so
// these run after the real start-up.
class GroundListsTest : public GroundTest {
protected:
    void SetUp() override
    {
        GroundTest::SetUp();
        testing::ScopedEnv data("STOMPWICKDATADIR", testing::sourceDir() + "/stompwick.data/");
        GlStartupGraphics graphics;
        startUp(graphics);
        // Viewport and projection are set again after start-up, because at() counts on exactly
        // these: 400 pixels across 4 units, or 100 to a unit.
        rc::viewport(0, 0, kSize, kSize);
        lookDown(2);
    }
};

TEST_F(GroundListsTest, GridMarksSitOnThePlanesIntegerLines)
{
    // Without this list the checks that expect no yellow would pass for the wrong reason.
    ASSERT_NE(catalogue().lists.dlGridMarks, 0u);
    auto yellowNear = [&](float x, float z) {
        // The marks are crosses 0.03 wide: look around the point.
        for (float dx = -0.02f; dx <= 0.02f; dx += 0.01f) {
            // A step of 0.01 is one pixel at this scale, and a single yellow pixel is enough.
            for (float dz = -0.02f; dz <= 0.02f; dz += 0.01f) {
                if (same(at(x + dx, z + dz), kYellow)) {
                    return true;
                }
            }
        }
        return false;
    };
    struct Case {
        float ox, oz;
        DetailLevel detail;
    };
    for (const Case& c : {Case{2.3f, 0, DetailLevel::medium}, Case{-2.3f, 1, DetailLevel::high}, Case{0.5f, -0.25f, DetailLevel::low}}) {
        SCOPED_TRACE(::testing::Message() << "origin " << c.ox << ", " << c.oz << " detail " << c.detail);
        drawOnce({}, c.ox, c.oz, c.detail, ViewCode::overview);
        // An origin of (2.3, 0) gives the shift (-0.7, 0), so marks are looked for at (-0.7, 0)
        // and (0.3, 1). The bare place at x 0 is then at least 0.3 from the nearest mark.
        const float fx = gridShift(c.ox), fz = gridShift(c.oz);
        EXPECT_TRUE(yellowNear(fx, fz));
        EXPECT_TRUE(yellowNear(fx + 1, fz + 1));
        if (fx != 0.0f) {
            EXPECT_FALSE(yellowNear(0, fz)) << "the unshifted place stays bare";
        }
    }
    // Same origin and detail as the first case above, so the place probed is one where the
    // Overview does show a mark.
    drawOnce({}, 2.3f, 0, DetailLevel::medium, ViewCode::map);
    EXPECT_FALSE(yellowNear(gridShift(2.3f), 0)) << "no grid in the Map view";
}

TEST_F(GroundListsTest, GroundColourBySeason)
{
    for (int christmas = 0; christmas <= 1; ++christmas) {
        for (DetailLevel detail : {DetailLevel::low, DetailLevel::high}) {
            // An origin of 0.5 shifts the marks to half units, which leaves the probe at (0.1,
            // 0.1) on bare ground.
            drawOnce({}, 0.5f, 0.5f, detail, ViewCode::overview, christmas);
            const Rgb expected = christmas ? Rgb{0.8f, 0.8f, 0.9f} : Rgb{0.21f, 0.49f, 0};
            expectAt(0.1f, 0.1f, expected, christmas ? "snow" : "grass");
        }
    }
    // Christmas marks are dark grey.
    drawOnce({}, 0, 0, DetailLevel::medium, ViewCode::overview, 1);
    bool darkMark = false;
    for (float dx = -0.02f; dx <= 0.02f; dx += 0.01f) {
        // With the origin at 0 a mark sits at (1, 1); the sweep crosses it in x, and one dark
        // pixel is enough.
        darkMark = darkMark || same(at(1 + dx, 1), kDarkGrey);
    }
    EXPECT_TRUE(darkMark);
}

} // namespace
} // namespace stompwick
