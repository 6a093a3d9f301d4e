// The picture at any shape of the surface: a model keeps its proportions on
// the screen in every view, and no overlay leaves the surface. Both are read
// from the draw list: each recorded vertex taken through its projection to
// the pixels of the surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/frame_driver.h"
#include "platform/frame_pictures.h"
#include "game/frame_logic.h"
#include "game/game_state.h"
#include "render/frame.h"
#include "render/frame_view_build.h"
#include "render/gl_state.h"
#include "render/record.h"
#include "render/views.h"
#include "support/test_support.h"
#include "backends/offscreen.h"

namespace stompwick {
namespace {

struct Shape {
    const char* name;
    int width, height;
};
const Shape kShapes[] = {
    {"1:1", 400, 400}, {"4:3", 400, 300}, {"16:9", 640, 360}, {"21:9", 840, 360}, {"9:16", 360, 640},
};

struct Box {
    float left = 1e30f, right = -1e30f, bottom = 1e30f, top = -1e30f;
    int behind = 0; // vertices behind the eye, whose projection means nothing
    float width() const { return right - left; }
    float height() const { return top - bottom; }
};

// The normalised device coordinates of every vertex the draws from
// `firstCommand` on record.
template <typename Visit>
void projectDraws(const DrawList& list, std::size_t firstCommand, Visit visit)
{
    for (std::size_t i = firstCommand; i < list.commands.size(); ++i) {
        const DrawCommand& c = list.commands[i];
        if (c.kind != CommandKind::kDraw) {
            continue;
        }
        const std::array<float, 16>& p = list.projections.at(static_cast<std::size_t>(c.state.projection));
        for (std::uint32_t k = c.first; k < c.first + c.count; ++k) {
            const DrawVertex& v = list.vertices.at(list.indices.at(k));
            const float x = p[0] * v.x + p[4] * v.y + p[8] * v.z + p[12];
            const float y = p[1] * v.x + p[5] * v.y + p[9] * v.z + p[13];
            const float w = p[3] * v.x + p[7] * v.y + p[11] * v.z + p[15];
            visit(x / w, y / w, w);
        }
    }
}

// A started game whose surface the test shapes.
struct ShapeFixture : ::testing::Test {
    OffscreenContext context{64, 64};
    testing::TempDir cwd;
    testing::ScopedCwd inCwd{cwd.path()};
    testing::ScopedEnv dataDir{"STOMPWICKDATADIR", testing::sourceDir() + "/stompwick.data/"};

    void SetUp() override
    {
        testing::freshGame();
        surfaceResized(400, 400);
        surfaceReady(framePictures());
    }
    void TearDown() override
    {
        resetGameState();
    }
    static void shape(const Shape& s)
    {
        // What the window does on a resize; the frame is only recorded, so
        // the context's own size does not matter.
        surfaceResized(s.width, s.height);
    }
};

// Googelon drawn at (x, z) through the camera of `view`, measured in pixels.
Box monsterOnScreen(const Shape& s, ViewCode view, float x, float z)
{
    GameState& g = gameState();
    rc::ListCapture capture;
    rc::pushMatrix();
    // As the frame sets the camera of its view.
    FrameView v = buildFrameView(g);
    v.shownView = view;
    setUpViewCamera(v);
    Monster m;
    m.type = MonsterType::googelon;
    m.energy = 100.0f;
    m.heading = 900; // side on: wider than deep
    drawMonster(v, x, m, z, 1, view);
    rc::popMatrix();

    Box box;
    projectDraws(capture.list(), 0, [&](float nx, float ny, float w) {
        if (w <= 0.0f) {
            ++box.behind;
            return;
        }
        const float px = (nx + 1.0f) * 0.5f * static_cast<float>(s.width);
        const float py = (ny + 1.0f) * 0.5f * static_cast<float>(s.height);
        box.left = std::min(box.left, px);
        box.right = std::max(box.right, px);
        box.bottom = std::min(box.bottom, py);
        box.top = std::max(box.top, py);
    });
    return box;
}

TEST_F(ShapeFixture, AMonsterKeepsItsProportionsAtEveryShapeInEveryView)
{
    GameState& g = gameState();
    g.player.heading = 0;
    g.cameraElevation = 300;
    g.cameraAzimuth = 0;
    g.armyEyeHeight = 1.0f;
    g.armyEyeAngle = 0.0f;
    g.armyEyeDistance = 5.0f;
    struct ViewCase {
        const char* name;
        ViewCode view;
        int mapScale;
        float x, z;
    };
    const ViewCase views[] = {
        {"Overview", ViewCode::overview, 35, 0.0f, 0.0f},    {"Monster view", ViewCode::monster, 35, 0.0f, 3.0f},
        {"Army view", ViewCode::army, 35, 0.0f, 0.0f},   {"Map view", ViewCode::map, 35, 0.0f, 0.0f},
        {"Map view close", ViewCode::map, 3, 0.0f, 0.0f}, {"Map view closest", ViewCode::map, 1, 0.0f, 0.0f},
    };
    for (const ViewCase& v : views) {
        g.mapScale = v.mapScale;
        shape(kShapes[0]);
        const Box square = monsterOnScreen(kShapes[0], v.view, v.x, v.z);
        ASSERT_EQ(square.behind, 0) << v.name << ": the monster is not in front of the camera";
        ASSERT_GT(square.height(), 1.0f) << v.name;
        const float ratio = square.width() / square.height();
        for (const Shape& s : kShapes) {
            shape(s);
            const Box box = monsterOnScreen(s, v.view, v.x, v.z);
            ASSERT_GT(box.height(), 0.0f) << v.name << " at " << s.name;
            EXPECT_NEAR(box.width() / box.height(), ratio, 0.02f * ratio) << v.name << " at " << s.name;
            // The shorter side sees what a square does, so the monster
            // keeps its size in pixels of that side.
            const float shorter = static_cast<float>(std::min(s.width, s.height)) / 400.0f;
            EXPECT_NEAR(box.height(), square.height() * shorter, 0.02f * square.height() * shorter)
                << v.name << " at " << s.name;
        }
    }
}

// Every screen, and the HUD with a column of other monsters' bars, stays
// on the surface at every shape.
TEST_F(ShapeFixture, NoOverlayLeavesTheSurface)
{
    GameState& g = gameState();
    struct Screen {
        const char* name;
        int playing, choosing, walkCounter, deadFrames, paused;
    };
    const Screen screens[] = {
        {"high scores", 0, 0, 0, 0, 0}, {"help", 0, 0, 200, 0, 0},  {"monster choice", 0, 1, 0, 0, 0},
        {"summary", 0, 0, 200, 150, 0}, {"HUD paused", 1, 0, 0, 0, 1},
    };
    for (int i = 0; i < 3; ++i) {
        Target* t = newRecord<Target>();
        t->monster.type = static_cast<MonsterType>(i);
        t->monster.energy = 50.0f;
        t->x = static_cast<float>(i);
        insertAfterHead(g.targets, t);
    }
    g.player.score = 123456789;
    for (const Screen& screen : screens) {
        g.playing = screen.playing;
        g.choosing = screen.choosing;
        g.player.walkCounter = screen.walkCounter;
        g.player.deadFrames = screen.deadFrames;
        g.paused = screen.paused;
        for (const Shape& s : kShapes) {
            shape(s);
            rc::ListCapture capture;
            recordFrame(buildFrameView(g));
            const DrawList& list = capture.list();
            // The overlays begin where the depth buffer alone is cleared.
            std::size_t first = list.commands.size();
            for (std::size_t i = list.commands.size(); i-- > 0;) {
                const DrawCommand& c = list.commands[i];
                if (c.kind == CommandKind::kClear && c.clearDepth && !c.clearColour) {
                    first = i;
                    break;
                }
            }
            ASSERT_LT(first, list.commands.size()) << "no overlay part in the frame";
            int vertices = 0;
            float worst = 0.0f;
            Box reach;
            projectDraws(list, first, [&](float nx, float ny, float w) {
                ++vertices;
                if (w > 0.0f) {
                    worst = std::max({worst, std::abs(nx), std::abs(ny)});
                    reach.left = std::min(reach.left, nx);
                    reach.right = std::max(reach.right, nx);
                    reach.top = std::max(reach.top, ny);
                } else {
                    worst = 1e9f;
                }
            });
            EXPECT_GT(vertices, 100) << screen.name << " at " << s.name << ": nothing drawn";
            EXPECT_LE(worst, 1.0f) << screen.name << " at " << s.name << " reaches past the edge";
            // The bars and the score sit in the top corners of the whole
            // surface, not of the square in its middle.
            EXPECT_LT(reach.left, -0.7f) << screen.name << " at " << s.name;
            EXPECT_GT(reach.right, 0.7f) << screen.name << " at " << s.name;
            EXPECT_GT(reach.top, 0.8f) << screen.name << " at " << s.name;
        }
    }
}

} // namespace
} // namespace stompwick
