// The scenery loop and its models, drawn offscreen: colours read back from
// the frame, geometry read back from the draw list.
#include "render/frame_view_build.h"
#include "render/record.h"
#include "render/backend.h"
#include "render/catalogue.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "game/game_state.h"
#include "game/report.h"
#include "render/gl_state.h"
#include "render/palette.h"
#include "render/scenery.h"
#include "render/scenery_models.h"
#include "render/textures.h"
#include "support/gl_test_support.h"
#include "support/test_support.h"
#include "backends/offscreen.h"

namespace stompwick {
namespace {

// The objects as a frame's view holds them.
std::vector<SceneryRecord> records(const std::vector<Tree>& trees)
{
    std::vector<SceneryRecord> out;
    for (const Tree& t : trees) {
        // The records keep the order of the input, which the tests rely on when they place one
        // object after another on purpose.
        out.push_back(viewRecord(t));
    }
    return out;
}

// Width and height of the offscreen picture. The fixed pixel positions in the tests below (column
// 300, row 15 and so on) were worked out for 400, so changing it means working them out again.
constexpr int kSize = 400;
// Compared as a whole string, and again with the repeat count appended, so it has to match the
// reported text to the letter.
constexpr const char* kBogusBuilding = "Bogus Building in Tree List! (drawtrees)";

// One vertex read back from the feedback buffer: position in object units, colour channels from 0
// to 1.
struct Vertex {
    float x, y, z;
    float r, g, b, a;
};

// Offers two ways to look at a drawing: draw() followed by groundPixel() or ctx.pixel() for
// colours in the finished picture, and feedback() for the vertices themselves. gtest builds a new
// fixture for each test, so each starts with its own context.
class SceneryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::freshGame();
        // A fatal failure here keeps the test body from running, so nothing is drawn without a
        // working context.
        ASSERT_TRUE(ctx.ok());
        GlStartupGraphics().setFixedState();
        rc::viewport(0, 0, kSize, kSize);
    }
    // The game state is global and outlives the fixture, so it is reset before the next test.
    void TearDown() override { resetGameState(); }

    // Remembers the extent for groundPixel(), which gives wrong positions unless the camera was
    // set through here first.
    void lookDown(float extent)
    {
        testing::lookStraightDown(extent);
        extent_ = extent;
    }

    // Maps a ground position to a pixel: x grows to the right, and z is negated because rows count
    // upwards while +z points down the picture. With extent 10, x 8.0 gives 18 / 20 * 400 = column
    // 360 and z 8.01 gives row 39. The position must lie inside the extent: x equal to +extent
    // would give column 400, one past the last.
    OffscreenContext::Rgb groundPixel(float x, float z) const
    {
        const int px = static_cast<int>((x + extent_) / (2 * extent_) * kSize);
        const int py = static_cast<int>((-z + extent_) / (2 * extent_) * kSize);
        return ctx.pixel(px, py);
    }

    void draw(const std::vector<Tree>& trees, DetailLevel detail, int christmas, ViewCode view, int frame = 0)
    {
        // Clearing colour and depth makes each call a picture of its own, so a test may draw
        // several cases at the same spot, and undrawn ground reads as black.
        rc::clear(rc::kColourBuffer | rc::kDepthBuffer);
        drawtrees(records(trees), frame, detail, christmas, view);
        submitRecorded();
    }

    // Every vertex the drawing emits, in object coordinates (the feedback
    // camera is an identity-like orthographic box of +-2), with its colour.
    std::vector<Vertex> feedback(const std::function<void()>& drawing)
    {
        testing::orthoCamera(-2, 2, -2, 2, -2, 2);
        // With culling on, faces turned away from the camera would be missing from the buffer. It
        // is switched back on afterwards because the fixed state has it enabled.
        rc::disable(rc::kCullFace);
        const std::vector<float> buffer = testing::feedbackOf(testing::k3dColor, 1 << 20, drawing);
        const int used = static_cast<int>(buffer.size());
        rc::enable(rc::kCullFace);

        std::vector<Vertex> vertices;
        // Reads one vertex of seven floats and moves the caller's index past it. Window x and y
        // run from 0 to 400 over the box of -2 to 2, so 100 pixels make a unit: 239 becomes 239 /
        // 100 - 2 = 0.39.
        auto take = [&](int& i) {
            Vertex v{};
            v.x = buffer[i] / (kSize / 4.0f) - 2.0f;
            v.y = buffer[i + 1] / (kSize / 4.0f) - 2.0f;
            // Depth runs from 0 at the near side to 1 at the far side, which is z 2 down to z -2;
            // a depth of 0.5 is z 0.
            v.z = 2.0f - 4.0f * buffer[i + 2];
            v.r = buffer[i + 3];
            v.g = buffer[i + 4];
            v.b = buffer[i + 5];
            v.a = buffer[i + 6];
            vertices.push_back(v);
            i += 7;
        };
        // The loop header has no step because records differ in length and each branch advances i
        // itself: a polygon is a count and that many vertices, a line two vertices, a point one, a
        // pass-through a single value.
        for (int i = 0; i < used;) {
            const int token = static_cast<int>(buffer[i++]);
            if (token == testing::kPolygonToken) {
                const int n = static_cast<int>(buffer[i++]);
                for (int k = 0; k < n; ++k) {
                    take(i);
                }
            } else if (token == testing::kLineToken || token == testing::kLineResetToken) {
                take(i);
                take(i);
            } else if (token == testing::kPointToken) {
                take(i);
            } else if (token == testing::kPassThroughToken) {
                ++i;
            } else {
                // The length of an unknown record can't be told, so reading on would take
                // coordinates for tokens. The test is marked failed and the vertices read so far
                // are returned.
                ADD_FAILURE() << "unexpected feedback token " << token;
                break;
            }
        }
        return vertices;
    }

    OffscreenContext ctx{kSize, kSize};
    testing::ReportCapture reports;
    // Half the width of ground in view, as last set by lookDown().
    float extent_ = 1;
};

// Builds a test object standing at y -1. The type is narrowed to signed char, which still holds
// the negative and out-of-range types some tests pass on purpose.
Tree object(TreeClass kind, int type, float x, float z, int counter = 0, int fallDirection = -1)
{
    Tree t;
    t.kind = kind;
    t.type = static_cast<signed char>(type);
    t.x = x;
    t.y = -1;
    t.z = z;
    t.counter = counter;
    t.fallDirection = fallDirection;
    return t;
}

// Takes channels from 0 to 1 and allows 2.5 steps of 255 for rounding: 0.25 is 63.75, so 62 to 66
// pass.
void expectColour(const OffscreenContext::Rgb& got, float r, float g, float b, const char* what)
{
    EXPECT_NEAR(got.r, r * 255, 2.5) << what;
    EXPECT_NEAR(got.g, g * 255, 2.5) << what;
    EXPECT_NEAR(got.b, b * 255, 2.5) << what;
}

// True if some vertex carries one of the standard face shades of the colour
// (or the colour itself).
bool hasShadeOf(const std::vector<Vertex>& vertices, const float* colour)
{
    // One factor has to fit all three channels of the same vertex. A channel of 0.5 would match at
    // 0.5, 0.4, 0.33 or 0.25, each within 0.005.
    const float shades[4] = {1.0f, 0.8f, 0.66f, 0.5f};
    for (const Vertex& v : vertices) {
        for (float s : shades) {
            if (std::fabs(v.r - colour[0] * s) < 0.005f && std::fabs(v.g - colour[1] * s) < 0.005f &&
                std::fabs(v.b - colour[2] * s) < 0.005f) {
                return true;
            }
        }
    }
    return false;
}

// The tolerance of 0.01 applies to each axis separately and equals one pixel at feedback()'s
// scale. An empty list gives false.
bool hasPointNear(const std::vector<Vertex>& vertices, float x, float y, float z)
{
    return std::any_of(vertices.begin(), vertices.end(), [&](const Vertex& v) {
        return std::fabs(v.x - x) < 0.01f && std::fabs(v.y - y) < 0.01f && std::fabs(v.z - z) < 0.01f;
    });
}

// Pins the limit as inclusive, at 8.0 against 8.01, and checks it on both axes and for a negative
// coordinate.
TEST_F(SceneryTest, ObjectsBeyondEightUnitsAreDrawnOnlyInTheMapView)
{
    lookDown(10);
    const std::vector<Tree> tiles = {object(TreeClass::water, 0, 8.0f, 0), object(TreeClass::water, 0, -8.01f, 0),
                                     object(TreeClass::water, 0, 0, 8.01f)};

    draw(tiles, DetailLevel::medium, 0, ViewCode::overview);
    expectColour(groundPixel(8.0f, 0), 0, 0.25f, 0.5f, "tile at x 8.0");
    expectColour(groundPixel(-8.01f, 0), 0, 0, 0, "tile at x -8.01");
    expectColour(groundPixel(0, 8.01f), 0, 0, 0, "tile at z 8.01");

    // The same tiles now appear at the same pixels, which shows that the black above came from the
    // distance limit and not from looking in the wrong place.
    draw(tiles, DetailLevel::medium, 0, ViewCode::map);
    expectColour(groundPixel(-8.01f, 0), 0, 0.25f, 0.5f, "map: tile at x -8.01");
    expectColour(groundPixel(0, 8.01f), 0, 0.25f, 0.5f, "map: tile at z 8.01");
}

// Types 35 and 38 are the two that get reported. They share one message, so the first is told and
// the second only counted.
TEST_F(SceneryTest, UnknownBuildingsAreReportedOnceALevelAndTheLoopGoesOn)
{
    // Repeat counts are kept outside the fixture; any left over from an earlier test would upset
    // the numbers below.
    discardRepeatedReports();
    lookDown(5);
    const std::vector<Tree> trees = {
        object(TreeClass::building, 35, -3, 0), object(TreeClass::building, 38, -2, 0),
        object(TreeClass::building, -4, -1, 0),   // negative: skipped silently
        object(TreeClass::water, 9, 0, 2),        // no such water tile: silent
        object(TreeClass::hill, 13, 1, 2),        // no such hill tile: silent
        object(static_cast<TreeClass>(7), 0, 2, 2),                  // no such kind: silent
        object(TreeClass::water, 0, 3, 0),
    };
    draw(trees, DetailLevel::medium, 0, ViewCode::overview);
    EXPECT_EQ(reports.count(kBogusBuilding), 1);
    EXPECT_EQ(reports.messages().size(), 1u);
    expectColour(groundPixel(3, 0), 0, 0.25f, 0.5f, "the object after the bogus ones");
    expectColour(groundPixel(0, 2), 0, 0, 0, "water type 9");

    // Frame after frame the same objects: counted, told with the count at
    // the next level.
    for (int frame = 0; frame < 3; ++frame) {
        draw(trees, DetailLevel::medium, 0, ViewCode::overview);
    }
    EXPECT_EQ(reports.messages().size(), 1u);
    flushRepeatedReports();
    // Four draws with two reported buildings each make 8 reports; the first was told at once,
    // which leaves 7 repeats.
    EXPECT_EQ(reports.count(std::string(kBogusBuilding) + " (repeated 7 times)"), 1);
    EXPECT_EQ(reports.messages().size(), 2u);
}

TEST_F(SceneryTest, WaterAndHillColoursByTypeAndSeason)
{
    struct Case {
        TreeClass kind;
        int type, christmas;
        float r, g, b;
        const char* what;
    };
    // The turned ramps are the side colour less a fixed step per channel, never below 0. Type 3
    // takes 0.08 from (0.1, 0.25, 0), giving (0.02, 0.17, 0); type 2 takes 0.04, giving (0.06,
    // 0.21, 0).
    const Case cases[] = {
        {TreeClass::water, 0, 0, 0, 0.25f, 0.5f, "water: navy"},
        {TreeClass::water, 0, 1, 0, 0, 1, "water at Christmas: blue"},
        {TreeClass::hill, 0, 0, 0.25f, 0.6f, 0, "plateau: hillGreen"},
        {TreeClass::hill, 0, 1, 0.8f, 0.8f, 0.9f, "plateau at Christmas: snowWhite"},
        {TreeClass::hill, 1, 0, 0.1f, 0.25f, 0, "ramp: hillSideGreen"},
        {TreeClass::hill, 3, 0, 0.02f, 0.17f, 0, "ramp turned 180: 0.08 darker, blue clamped"},
        {TreeClass::hill, 3, 1, 0.62f, 0.62f, 0.72f, "ramp turned 180 at Christmas: snowGrey - 0.08"},
        {TreeClass::hill, 2, 0, 0.06f, 0.21f, 0, "ramp turned -90: 0.04 darker"},
    };
    lookDown(1);
    for (const Case& c : cases) {
        draw({object(c.kind, c.type, 0, 0)}, DetailLevel::medium, c.christmas, ViewCode::overview);
        expectColour(groundPixel(0, 0), c.r, c.g, c.b, c.what);
    }
}

TEST_F(SceneryTest, HalfTilesCoverTheirHalfOfTheSquare)
{
    // Type 1 leaves out the (-x, -z) corner; each further type turns it on.
    struct Case {
        int type;
        float emptyX, emptyZ; // a point of the missing half
    };
    // The sampled points lie 0.2 from the centre on each axis, well clear of the diagonal edge
    // that runs through it. Negating both coordinates gives the matching point in the covered
    // half.
    const Case cases[] = {{1, -0.2f, -0.2f}, {2, 0.2f, -0.2f}, {3, 0.2f, 0.2f}, {4, -0.2f, 0.2f}};
    lookDown(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        draw({object(TreeClass::water, c.type, 0, 0)}, DetailLevel::medium, 0, ViewCode::overview);
        expectColour(groundPixel(c.emptyX, c.emptyZ), 0, 0, 0, "missing half");
        expectColour(groundPixel(-c.emptyX, -c.emptyZ), 0, 0.25f, 0.5f, "covered half");
    }
}

// Type 5 is leafy outside Christmas, so it shows the change of model. Comparing each result with
// the season checks both that the right colours appear and that the others are absent.
TEST_F(SceneryTest, ChristmasDressesEveryTreeAsADecoratedConifer)
{
    const float* ornaments[4] = {yellow, red, skyBlue, orange2};
    for (int christmas = 0; christmas <= 1; ++christmas) {
        SCOPED_TRACE(christmas);
        const std::vector<Tree> leafy = {object(TreeClass::tree, 5, 0, 0)};
        const auto vertices = feedback([&] {
            drawtrees(records(leafy), 0, DetailLevel::medium, christmas, ViewCode::overview);
        });
        EXPECT_EQ(hasShadeOf(vertices, pineGreen), christmas == 1) << "conifer crown";
        EXPECT_EQ(hasShadeOf(vertices, leafGreen), christmas == 0) << "leafy crown";
        for (const float* ornament : ornaments) {
            EXPECT_EQ(hasShadeOf(vertices, ornament), christmas == 1) << "ornament";
        }
    }
}

// Type 0 is a conifer except at vector detail, where it gets the leafy crown; shadows start at
// medium.
TEST_F(SceneryTest, TreeCrownsAndShadowsFollowDetail)
{
    struct Case {
        int type;
        DetailLevel detail;
        const float* crown;
        bool shadow;
    };
    const Case cases[] = {
        {0, DetailLevel::vector, leafGreen, false}, {0, DetailLevel::low, pineGreen, false},
        {0, DetailLevel::medium, pineGreen, true},  {5, DetailLevel::low, leafGreen, false},
        {5, DetailLevel::high, leafGreen, true},
    };
    // The catalogue's flat disk, so that the leafy tree has its shadow list.
    catalogue().lists.dlTreeShadow = rc::genMeshes(1);
    rc::newMesh(catalogue().lists.dlTreeShadow);
    // Lays the disk, made in the xy plane, flat on the ground. The opposite turn after it is part
    // of the mesh too, so calling the mesh leaves the caller's matrix as it was.
    rc::rotatef(-90, 1, 0, 0);
    rc::disk(0, 0.3, 32, 1);
    rc::rotatef(90, 1, 0, 0);
    rc::endMesh();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " detail " << c.detail);
        const std::vector<Tree> tree = {object(TreeClass::tree, c.type, 0, 0)};
        const auto vertices = feedback([&] {
            drawtrees(records(tree), 0, c.detail, 0, ViewCode::overview);
        });
        EXPECT_TRUE(hasShadeOf(vertices, c.crown));
        // The shadow is recognised by its height, 0.003 above the object's foot at y -1, together
        // with the red channel of dark grey.
        const bool shadow = std::any_of(vertices.begin(), vertices.end(), [](const Vertex& v) {
            return std::fabs(v.y + 0.997f) < 0.002f && std::fabs(v.r - darkGrey[0]) < 0.005f;
        });
        EXPECT_EQ(shadow, c.shadow);
    }
}

TEST_F(SceneryTest, FallingPylonLeansItsTopTowardsItsDirection)
{
    struct Case {
        int lean, direction;
        float dx, h, dz;
        const float* colour;
    };
    // A lean of 40 stands for 80 degrees, two degrees a step. The top's centre is then expected at
    // 0.5 * sin = 0.49 sideways and 1.5 * cos = 0.26 up, towards +x for direction 90 and +z for
    // direction 0.
    const float t = 80.0f * 3.14159265f / 180.0f;
    const Case cases[] = {
        {0, 0, 0, 1.5f, 0, grey},
        {40, 90, 0.5f * std::sin(t), 1.5f * std::cos(t), 0, white},
        {40, 0, 0, 1.5f * std::cos(t), 0.5f * std::sin(t), white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "lean " << c.lean << " direction " << c.direction);
        const auto vertices = feedback([&] { drawPylon(c.lean, c.direction); });
        // The top is a square, so all four corners, 0.06 either side of its centre, must have
        // moved together.
        for (float sx : {-0.06f, 0.06f}) {
            for (float sz : {-0.06f, 0.06f}) {
                EXPECT_TRUE(hasPointNear(vertices, c.dx + sx, c.h, c.dz + sz));
            }
        }
        EXPECT_TRUE(hasPointNear(vertices, -0.3f, 0, -0.3f)) << "feet stay put";
        // Guards the access to the first vertex below, whose red channel tells the upright grey
        // from the falling white.
        ASSERT_FALSE(vertices.empty());
        EXPECT_NEAR(vertices[0].r, c.colour[0], 0.005f);
    }
}

// Height and alpha both fall in a straight line over 20 steps: 1.6 and 1 times (1 - age / 20). Age
// 19 leaves a twentieth, 0.08 and 0.05.
TEST_F(SceneryTest, FlameColumnShrinksAndFades)
{
    struct Case {
        int age;
        float height, alpha;
    };
    for (const Case& c : {Case{0, 1.6f, 1.0f}, Case{10, 0.8f, 0.5f}, Case{19, 0.08f, 0.05f}}) {
        SCOPED_TRACE(c.age);
        const auto vertices = feedback([&] { drawFlameColumn(c.age, DetailLevel::medium); });
        ASSERT_FALSE(vertices.empty());
        // Both start outside the box of -2 to 2, so the first vertex replaces them.
        float top = -10, bottom = 10;
        for (const Vertex& v : vertices) {
            top = std::max(top, v.y);
            bottom = std::min(bottom, v.y);
            EXPECT_NEAR(v.a, c.alpha, 0.005f);
        }
        EXPECT_NEAR(top, c.height, 0.005f);
        EXPECT_NEAR(bottom, 0, 0.005f);
    }
}

TEST_F(SceneryTest, ShopSignTurnsFifteenDegreesPerFrame)
{
    // The furthest x of any vertex tells how far the sign has turned, since the pole stays where
    // it is.
    auto reach = [&](int frame) {
        const auto vertices = feedback([&] { drawSignShop(frame, red, yellow, DetailLevel::low); });
        float maxX = -10;
        for (const Vertex& v : vertices) {
            maxX = std::max(maxX, v.x);
        }
        return maxX;
    };
    // Edge-on (0, 12, 24 frames) the pole's edge at 0.39 is the rightmost
    // point; square on (6 frames = 90 degrees) the sign reaches 0.38 + 0.14.
    EXPECT_NEAR(reach(0), 0.39f, 0.005f);
    EXPECT_NEAR(reach(6), 0.52f, 0.005f);
    EXPECT_NEAR(reach(12), 0.39f, 0.005f);
    EXPECT_NEAR(reach(24), 0.39f, 0.005f);
    // Frames 1 and 25 are 15 and 375 degrees, the same angle, so the vertices must agree one by
    // one. Equal sizes are asserted first because one index runs through both lists.
    const auto first = feedback([&] { drawSignShop(1, red, yellow, DetailLevel::low); });
    const auto repeat = feedback([&] { drawSignShop(25, red, yellow, DetailLevel::low); });
    ASSERT_EQ(first.size(), repeat.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_NEAR(first[i].x, repeat[i].x, 1e-4f);
        EXPECT_NEAR(first[i].z, repeat[i].z, 1e-4f);
    }
}

TEST_F(SceneryTest, DrawtreesLeavesTheStateAsItFoundIt)
{
    std::vector<Tree> all;
    for (int type = 0; type <= 37; ++type) {
        // Type 35 is not a known building and would be reported, which the check for no messages
        // at the end forbids.
        if (type != 35) {
            // Spreads the buildings over a grid seven wide: type 37 has remainder 2 and quotient
            // 5, so it stands at x -1, z 2. Row z 3 stays free for the trees and tiles.
            all.push_back(object(TreeClass::building, type, (type % 7) - 3.0f, (type / 7) - 3.0f, 5, 45));
        }
    }
    all.push_back(object(TreeClass::tree, 0, 3, 3));
    all.push_back(object(TreeClass::tree, 4, -3, 3));
    all.push_back(object(TreeClass::water, 2, 2, 3));
    all.push_back(object(TreeClass::hill, 10, 1, 3));
    catalogue().lists.texOfficeSign = buildOfficeSignTexture();

    lookDown(5);
    const int depth = rc::modelViewDepth();
    for (DetailLevel detail : {DetailLevel::vector, DetailLevel::low, DetailLevel::medium, DetailLevel::high}) {
        for (int christmas = 0; christmas <= 1; ++christmas) {
            SCOPED_TRACE(::testing::Message() << "detail " << detail << " christmas " << christmas);
            // Set anew for each round. The odd width of 2.01 would show up a drawing that put back
            // a usual value instead of the one it found.
            rc::shadeModel(rc::kSmooth);
            rc::lineWidth(2.01f);
            draw(all, detail, christmas, ViewCode::overview, 7);
            const int shade = rc::currentShadeModel();
            const int stack = rc::modelViewDepth();
            const float width = rc::currentLineWidth();
            EXPECT_EQ(shade, rc::kSmooth);
            EXPECT_EQ(stack, depth);
            EXPECT_FLOAT_EQ(width, 2.01f);
            EXPECT_FALSE(rc::isEnabled(rc::kTexture2D));
            EXPECT_FALSE(rc::isEnabled(rc::kBlend));
            EXPECT_TRUE(rc::isEnabled(rc::kCullFace));
            EXPECT_EQ(rc::takeErrorCount(), 0);
        }
    }
    EXPECT_TRUE(reports.messages().empty());
}

TEST_F(SceneryTest, OfficeSignShowsItsPictureOnlyAtHighDetail)
{
    catalogue().lists.texOfficeSign = buildOfficeSignTexture();
    testing::orthoCamera(-0.25, 0.25, 1.1, 1.4, 0.1, 50); // exactly the sign, seen from the front
    rc::lookAt(0, 0, 5, 0, 0, 0, 0, 1, 0);

    for (DetailLevel detail : {DetailLevel::medium, DetailLevel::high}) {
        Tree tower = object(TreeClass::building, 37, 0, 0);
        // Stands the tower at 0 so that its sign fills the camera's 1.1 to 1.4; at object()'s y of
        // -1 it would span 0.1 to 0.4.
        tower.y = 0;
        draw({tower}, detail, 0, ViewCode::overview);
        int dark = 0, bright = 0;
        // Samples every fourth pixel, 90 by 90, and leaves a margin of 20 so the edges of the sign
        // don't count.
        for (int y = 20; y < kSize - 20; y += 4) {
            for (int x = 20; x < kSize - 20; x += 4) {
                const auto p = ctx.pixel(x, y);
                (p.r < 100 ? dark : bright) += 1;
                EXPECT_EQ(p.r, p.b) << "the sign is grey, not the tower's blue";
            }
        }
        EXPECT_GT(bright, 0);
        if (detail == DetailLevel::high) {
            // Of the 8,100 samples, more than a fifth (1,620) have to be dark.
            EXPECT_GT(dark, bright / 4) << "a picture: a dark field with bright letters";
        } else {
            EXPECT_EQ(dark, 0) << "a plain white quad";
        }
    }
}

TEST_F(SceneryTest, MissingTextureLeavesTheSurfaceInItsPlainColour)
{
    // Another texture's image is current (the lists hold no texture objects);
    // the trunk must not pick it up when its own texture failed to load.
    const unsigned sign = buildOfficeSignTexture();
    rc::callMesh(sign);
    // Zero stands for a texture that was not loaded, while the call above has left the sign's
    // image current.
    catalogue().lists.texTreeWood = 0;
    testing::orthoCamera(-0.5, 0.5, -1, 0.5, 0.1, 50);
    rc::lookAt(0, 0, 5, 0, 0, 0, 0, 1, 0);
    for (int type : {0, 1}) {
        draw({object(TreeClass::tree, type, 0, 0)}, DetailLevel::high, 0, ViewCode::overview);
        // With 1.5 units over 400 rows, these rows lie at y -0.925, -0.85 and -0.775, low on the
        // trunk. The factor 0.8 is the shade of the face seen from the front.
        for (int y : {20, 40, 60}) {
            expectColour(ctx.pixel(kSize / 2, y), brown[0] * 0.8f, brown[1] * 0.8f, 0, "plain brown trunk");
        }
    }
}

TEST_F(SceneryTest, EveryTrunkWearsTheWoodTextureWhateverWasDrawnBetween)
{
    // A black wood texture makes textured trunks black; the office sign in
    // between makes its own picture current.
    const std::vector<unsigned char> black(64 * 64, 0);
    catalogue().lists.texTreeWood = compileTextureList(black.data(), 64, 64, true, false);
    catalogue().lists.texOfficeSign = buildOfficeSignTexture();
    // Four units across 400 columns put x -1 and 1 at columns 100 and 300; row 15 is y -0.90, just
    // above the trunks' feet.
    testing::orthoCamera(-2, 2, -1, 1.6, 0.1, 50);
    rc::lookAt(0, 0, 5, 0, 0, 0, 0, 1, 0);
    // The order matters: the tower has to be drawn after one trunk and before the other. It stands
    // further back at z -1, between the two, so it covers neither.
    const std::vector<Tree> trees = {object(TreeClass::tree, 0, -1, 0), object(TreeClass::building, 37, 0, -1),
                                     object(TreeClass::tree, 1, 1, 0)};
    // Looks for any bright pixel well inside the sign, which would be missing if the black wood
    // image had been used for it.
    auto signHasLetters = [&] {
        int bright = 0;
        for (int x = 180; x <= 220; ++x) {
            for (int y = 175; y <= 210; ++y) { // the sign spans y 0.1 to 0.4
                bright += ctx.pixel(x, y).r > 200 ? 1 : 0;
            }
        }
        return bright > 0;
    };
    // The second frame starts with whatever texture the first one left current.
    for (int frame = 0; frame < 2; ++frame) {
        draw(trees, DetailLevel::high, 0, ViewCode::overview, frame);
        expectColour(ctx.pixel(100, 15), 0, 0, 0, "first trunk");
        expectColour(ctx.pixel(300, 15), 0, 0, 0, "trunk after the sign");
        EXPECT_TRUE(signHasLetters()) << "the sign between the trunks";
    }
    // Below High the trunks are plain brown.
    draw(trees, DetailLevel::medium, 0, ViewCode::overview);
    // Same pixel and trees as before, so the brown shows that the black came from the texture.
    expectColour(ctx.pixel(300, 15), brown[0] * 0.8f, brown[1] * 0.8f, 0, "plain trunk");
}

} // namespace
} // namespace stompwick
