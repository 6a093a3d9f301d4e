// Whole frames after the real start-up, each drawn from the view of the
// game as it stands: the camera of each view and what it shows.
#include "render/record.h"
#include "render/backend.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <cmath>

#include "game/game_state.h"
#include "game/startup.h"
#include "render/frame.h"
#include "render/frame_view_build.h"
#include "render/gl_state.h"
#include "render/overlays.h"
#include "support/gl_test_support.h"
#include "support/test_support.h"
#include "backends/offscreen.h"

namespace stompwick {
namespace {

constexpr int kSize = 300;

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::freshGame();
        ASSERT_TRUE(ctx.ok());
        testing::ScopedEnv data("STOMPWICKDATADIR", testing::sourceDir() + "/stompwick.data/");
        GlStartupGraphics graphics;
        startUp(graphics);
        GameState& g = gameState();
        // An empty plane: no roads, no objects, nobody else.
        delete[] g.roadTable;
        g.roadTable = nullptr;
        g.windowWidth = kSize;
        g.windowHeight = kSize;
        g.player.heading = 0;
        g.cameraElevation = 300;
        g.cameraAzimuth = 0;
        g.armyEyeHeight = -9999;
        // In a game (no attract screens) and with a monster type that has
        // no model, the frame shows the plane alone under the HUD.
        g.playing = 1;
        g.player.type = static_cast<MonsterType>(99);
        setViewport(kSize, kSize);
        rc::takeErrorCount();
        reports.clear();
    }
    void TearDown() override { resetGameState(); }

    const FrameView& frame()
    {
        view = buildFrameView(gameState());
        drawFrame(view);
        submitRecorded();
        return view;
    }

    FrameView view;

    // Puts water tiles in the frame's tables: `all` in the whole-plane
    // table, `near` in the near table.
    void placeTiles(const std::vector<std::pair<float, float>>& all)
    {
        GameState& g = gameState();
        freeTrees(g.trees);
        g.trees = newRecord<Tree>();
        insertAfterHead(g.trees, newRecord<Tree>());
        g.treeCount = 0;
        g.nearTreeCount = 0;
        for (const auto& [x, z] : all) {
            Tree t;
            t.kind = TreeClass::water;
            t.x = x;
            t.y = -1;
            t.z = z;
            g.treeTable[g.treeCount++] = t;
            if (std::fabs(x) <= 8 && std::fabs(z) <= 8) {
                g.nearTreeTable[g.nearTreeCount++] = t;
            }
        }
    }

    static void expectColour(const OffscreenContext::Rgb& p, float r, float g, float b, const char* what)
    {
        EXPECT_NEAR(p.r, r * 255, 3) << what;
        EXPECT_NEAR(p.g, g * 255, 3) << what;
        EXPECT_NEAR(p.b, b * 255, 3) << what;
    }

    OffscreenContext ctx{kSize, kSize};
    testing::ReportCapture reports;
};

TEST_F(FrameTest, GroundUnderTheMonsterInEveryViewAndSeason)
{
    for (ViewCode view : {ViewCode::overview, ViewCode::monster, ViewCode::map}) {
        for (DetailLevel detail : {DetailLevel::low, DetailLevel::medium, DetailLevel::high}) {
            for (int christmas = 0; christmas <= 1; ++christmas) {
                SCOPED_TRACE(::testing::Message()
                             << "view " << view << " detail " << detail << " christmas " << christmas);
                GameState& g = gameState();
                g.view = view;
                g.detail = detail;
                g.christmas = christmas;
                frame();
                // Off the grid's marks, a little to the side of the centre.
                const auto p = ctx.pixel(kSize / 2 + 3, kSize / 2 + 3);
                if (christmas) {
                    expectColour(p, 0.8f, 0.8f, 0.9f, "snow");
                } else {
                    expectColour(p, 0.21f, 0.49f, 0, "grass");
                }
            }
        }
    }
    EXPECT_TRUE(reports.messages().empty());
}

TEST_F(FrameTest, ViewSetUpsHandBackTheCameraAndFallBackToTheOverview)
{
    struct Case {
        ViewCode view;
        float armyEyeHeight;
        ViewCode viewAfter;
        float elevationAfter, azimuthAfter;
    };
    const Case cases[] = {
        {ViewCode::monster, -9999, ViewCode::monster, 360, -450},
        {ViewCode::army, -9999, ViewCode::overview, 300, 123}, // no vehicle to look from
        {ViewCode::army, -0.6f, ViewCode::army, 0, 0},
        {ViewCode::map, -9999, ViewCode::map, 0, 0},
        {ViewCode::overview, -9999, ViewCode::overview, 300, 123},
        {static_cast<ViewCode>(3), -9999, ViewCode::overview, 300, 123},
        {static_cast<ViewCode>(7), -9999, ViewCode::overview, 300, 123},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "view " << c.view << " army eye " << c.armyEyeHeight);
        GameState& g = gameState();
        g.view = c.view;
        g.armyEyeHeight = c.armyEyeHeight;
        g.armyEyeAngle = 1;
        g.armyEyeDistance = 2;
        g.player.heading = 450;
        g.cameraElevation = 300;
        g.cameraAzimuth = 123;
        const FrameCamera camera = frameCamera(frame());
        EXPECT_EQ(camera.view, c.viewAfter);
        EXPECT_FLOAT_EQ(camera.elevation, c.elevationAfter);
        EXPECT_FLOAT_EQ(camera.azimuth, c.azimuthAfter);
        rc::pushMatrix();
        const FrameCamera setUp = setUpViewCamera(view);
        rc::popMatrix();
        EXPECT_EQ(setUp.view, camera.view);
        EXPECT_EQ(setUp.elevation, camera.elevation);
        EXPECT_EQ(setUp.azimuth, camera.azimuth);
        // The state is as the frame found it.
        EXPECT_EQ(g.view, c.view);
        EXPECT_FLOAT_EQ(g.cameraElevation, 300);
        EXPECT_FLOAT_EQ(g.cameraAzimuth, 123);
    }
}

TEST_F(FrameTest, MonsterViewTurnsTheWorldUnderTheEye)
{
    // A tile 2 ahead (+z) of the monster is in sight when it faces it; turned
    // round by 180 degrees the monster looks the other way.
    placeTiles({{0, 2}});
    GameState& g = gameState();
    g.view = ViewCode::monster;
    auto tileInSight = [&] {
        frame();
        const auto pixels = ctx.readPixels();
        for (size_t i = 0; i < pixels.size(); i += 4) {
            if (pixels[i] < 5 && std::abs(pixels[i + 1] - 64) < 4 && std::abs(pixels[i + 2] - 128) < 4) {
                return true;
            }
        }
        return false;
    };
    g.player.heading = 0;
    const bool ahead = tileInSight();
    g.player.heading = 1800;
    const bool behind = tileInSight();
    EXPECT_NE(ahead, behind);
}

TEST_F(FrameTest, MapViewShowsTheWholePlane)
{
    placeTiles({{0, 0}, {30, 30}, {-30, 30}, {30, -30}, {-30, -30}});
    GameState& g = gameState();
    g.view = ViewCode::map;
    g.mapScale = 35;
    frame();
    // The map spans +-35 with +x to the right and -z up the picture.
    auto pixelOf = [&](float x, float z) {
        return ctx.pixel(static_cast<int>((x / 35 + 1) / 2 * kSize), static_cast<int>((-z / 35 + 1) / 2 * kSize));
    };
    for (const auto& [x, z] : {std::pair{0.0f, 0.0f}, {30.0f, 30.0f}, {-30.0f, 30.0f}, {30.0f, -30.0f}, {-30.0f, -30.0f}}) {
        SCOPED_TRACE(::testing::Message() << x << ", " << z);
        expectColour(pixelOf(x, z), 0, 0.25f, 0.5f, "water tile");
    }
    expectColour(pixelOf(15, 15), 0.21f, 0.49f, 0, "ground all the way out");

    // A window twice as wide as high shows twice the width.
    g.windowWidth = 2 * kSize;
    frame();
    expectColour(ctx.pixel(static_cast<int>((30.0f / 70 + 1) / 2 * kSize), kSize / 2), 0.21f, 0.49f, 0,
                 "ground");
    expectColour(ctx.pixel(kSize / 2, kSize / 2), 0, 0.25f, 0.5f, "the centre tile");
}

TEST_F(FrameTest, OverlayLineWidthFollowsTheViewport)
{
    struct Case {
        int viewportWidth, viewportHeight;
        DetailLevel detail;
        float width; // a three-hundredth of the shorter side, at least 1
    };
    for (const Case& c : {Case{900, 600, DetailLevel::medium, 599.0f / 300}, Case{600, 900, DetailLevel::medium, 599.0f / 300},
                          Case{900, kSize, DetailLevel::medium, 1.01f}, Case{200, kSize, DetailLevel::medium, 1.01f},
                          Case{900, 600, DetailLevel::vector, 1.01f}, Case{300, kSize, DetailLevel::high, 1.01f}}) {
        SCOPED_TRACE(::testing::Message() << c.viewportWidth << "x" << c.viewportHeight << " detail " << c.detail);
        GameState& g = gameState();
        g.detail = c.detail;
        setViewport(c.viewportWidth, c.viewportHeight);
        frame();
        EXPECT_NEAR(overlayLineWidth(c.viewportWidth, c.viewportHeight, c.detail), c.width, 1e-4f);
        EXPECT_NEAR(rc::currentLineWidth(), c.width, 1e-4f);
    }
}

// The game learns of a new surface size a step after the picture does: a
// beam is as wide as the picture's own viewport says, not the game's window.
TEST_F(FrameTest, BeamsTakeTheirWidthFromThePicturesViewport)
{
    GameState& g = gameState();
    ASSERT_EQ(g.tanks, nullptr);
    testing::emptyLists();
    Vehicle* maser = testing::placeVehicle(VehicleType::maser, 1.0f, -0.6f, 1.0f, 10);
    maser->firing = 1;
    maser->distance = std::sqrt(2.0f);
    maser->maxRange = 3.0f;
    g.view = ViewCode::overview;
    g.player.bodyTop = 0.3f;
    g.player.bodyBottom = -1.0f;
    g.windowWidth = 3 * kSize;
    for (int width : {kSize, 2 * kSize}) {
        SCOPED_TRACE(width);
        setViewport(width, kSize);
        rc::ListCapture capture;
        rc::beginList();
        recordFrame(buildFrameView(g));
        std::vector<float> widths;
        for (const DrawCommand& c : capture.list().commands) {
            if (DrawList::isDraw(c) && c.state.topology == Topology::kLines) {
                widths.push_back(c.state.lineWidth);
            }
        }
        // The Overview's core and glow: 0.29% and 0.57% of the width.
        const float core = static_cast<float>(width) * 0.0029f;
        const float glow = static_cast<float>(width) * 0.0057f;
        EXPECT_NE(std::find(widths.begin(), widths.end(), core), widths.end());
        EXPECT_NE(std::find(widths.begin(), widths.end(), glow), widths.end());
        EXPECT_EQ(std::find(widths.begin(), widths.end(), 3.0f * kSize * 0.0029f), widths.end());
    }
}

TEST_F(FrameTest, PendingGlErrorIsReportedOnceAtTheNextFrame)
{
    rc::lineWidth(-1.0f); // invalid value
    frame();
    ASSERT_EQ(reports.messages().size(), 1u);
    EXPECT_NE(reports.messages()[0].find("invalid value"), std::string::npos) << reports.messages()[0];
    frame();
    EXPECT_EQ(reports.messages().size(), 1u) << "a clean frame reports nothing";
}

TEST_F(FrameTest, FrameLeavesTheMatrixStacksBalanced)
{
    const int before = rc::modelViewDepth();
    for (ViewCode view : {ViewCode::overview, ViewCode::monster, ViewCode::map}) {
        gameState().view = view;
        frame();
        const int after = rc::modelViewDepth();
        EXPECT_EQ(after, before) << view;
    }
}

// Stands in for the layer above: records what the frame hands it and
// paints a red square over the middle of the picture.
class RecordingOverlays final : public FrameOverlays {
public:
    void buildFont() override {}
    void draw(const FrameView& v) override
    {
        ++draws;
        drawnView = &v;
        testing::readProjection(projection);
        testing::readModelView(modelview);
        lineWidth = rc::currentLineWidth();
        // Whether the scene's depth is cleared away after its last draw and
        // before the overlays' first.
        const DrawList& list = rc::currentList();
        sceneDrawn = list.drawCount() > 0;
        depthCleared = false;
        for (const DrawCommand& c : list.commands) {
            if (DrawList::isDraw(c)) {
                depthCleared = false;
            } else if (c.kind == CommandKind::kClear && c.clearDepth && !c.clearColour) {
                depthCleared = true;
            }
        }
        rc::pushAttrib(rc::kEnableBit | rc::kCurrentBit);
        rc::disable(rc::kDepthTest);
        rc::disable(rc::kCullFace);
        rc::color3f(1, 0, 0);
        rc::begin(rc::kQuads);
        rc::vertex2f(-0.5f, -0.5f);
        rc::vertex2f(0.5f, -0.5f);
        rc::vertex2f(0.5f, 0.5f);
        rc::vertex2f(-0.5f, 0.5f);
        rc::end();
        rc::popAttrib();
    }

    int draws = 0;
    const FrameView* drawnView = nullptr;
    float projection[16] = {};
    float modelview[16] = {};
    float lineWidth = 0;
    bool sceneDrawn = false;
    bool depthCleared = false;
};

TEST_F(FrameTest, InstalledOverlaysDrawLastInTheOverlaySpace)
{
    struct Installed {
        explicit Installed(FrameOverlays* o) { setFrameOverlays(o); }
        ~Installed() { setFrameOverlays(nullptr); }
    };
    frame();
    expectColour(ctx.pixel(kSize / 2 + 3, kSize / 2 + 3), 0.21f, 0.49f, 0, "grass with no overlays");

    // Water tiles around the monster: scenery that fills the depth buffer.
    placeTiles({{0, 0}, {0, -1}, {1, 0}, {-1, 0}, {0, 1}});

    RecordingOverlays overlays;
    {
        const Installed installed(&overlays);
        EXPECT_EQ(frameOverlays(), &overlays);
        frame();
    }
    EXPECT_EQ(frameOverlays(), nullptr);
    EXPECT_EQ(overlays.draws, 1);
    EXPECT_EQ(overlays.drawnView, &view) << "the overlays draw the frame's own view";
    expectColour(ctx.pixel(kSize / 2 + 3, kSize / 2 + 3), 1, 0, 0, "the overlay over the scene");

    // 60 degrees, aspect 1, depth 0.1 to 20; the camera 9 back from the origin.
    const float cot30 = 1.7320508f;
    EXPECT_NEAR(overlays.projection[0], cot30, 1e-4f);
    EXPECT_NEAR(overlays.projection[5], cot30, 1e-4f);
    EXPECT_NEAR(overlays.projection[10], -20.1f / 19.9f, 1e-4f);
    EXPECT_NEAR(overlays.projection[14], -4.0f / 19.9f, 1e-4f);
    const float lookingFromNine[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -9, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(overlays.modelview[i], lookingFromNine[i], 1e-5f) << i;
    }
    EXPECT_NEAR(overlays.lineWidth, overlayLineWidth(kSize, kSize, view.detail), 1e-4f);
    // Nothing of the scene stands in front of the overlays: trees and
    // buildings near the camera would otherwise cover the screens' text.
    EXPECT_TRUE(overlays.sceneDrawn);
    EXPECT_TRUE(overlays.depthCleared);
    EXPECT_GE(overlays.lineWidth, 1.0f);
}

} // namespace
} // namespace stompwick
