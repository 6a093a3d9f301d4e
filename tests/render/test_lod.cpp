// Level of detail by screen size: the choice as a table, the size measured
// under a perspective and the Map view's ortho camera, and the pictures of
// every view and detail with and without it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/frame_logic.h"
#include "game/game_state.h"
#include "game/level.h"
#include "game/startup.h"
#include "render/backend.h"
#include "render/frame.h"
#include "render/frame_view_build.h"
#include "render/gl_state.h"
#include "render/lod.h"
#include "render/record.h"
#include "render/static_city.h"
#include "render/triangle_stats.h"
#include "support/test_support.h"
#include "backends/offscreen.h"

namespace stompwick {
namespace {

struct LodCase {
    LodShape shape;
    float pixels;
    int full;
    int expected;
};

TEST(LodChoice, SegmentsFollowTheSizeOnTheScreen)
{
    const LodCase cases[] = {
        // Unknown size (behind the eye, a mesh being recorded): in full.
        {LodShape::kSphere, -1.0f, 15, 15},
        {LodShape::kCylinder, -1.0f, 20, 20},
        // A sphere under a pixel is an octahedron.
        {LodShape::kSphere, 0.3f, 15, 4},
        {LodShape::kSphere, 1.5f, 15, 6},
        // A Map view crown at 1024 x 768 (3.3 pixels), a soldier's head in
        // the Overview (6), and crowns near enough to be drawn in full.
        {LodShape::kSphere, 3.3f, 15, 9},
        {LodShape::kSphere, 6.0f, 15, 11},
        {LodShape::kSphere, 10.0f, 15, 15},
        {LodShape::kSphere, 40.0f, 15, 15},
        // Never more than the detail level asks for, however large, and
        // never fewer than it when it asks for fewer than the least.
        {LodShape::kSphere, 500.0f, 6, 6},
        {LodShape::kSphere, 0.3f, 3, 3},
        // Cylinders and disks keep six sides at least, and their full count
        // once an outline would show its corners; a cylinder's shaded faces
        // stay as they are once each is a pixel wide (20 faces: from 3.2
        // pixels of radius).
        {LodShape::kCylinder, 0.5f, 20, 6},
        {LodShape::kCylinder, 2.0f, 20, 7},
        {LodShape::kCylinder, 3.0f, 20, 8},
        {LodShape::kCylinder, 4.0f, 20, 20},
        {LodShape::kCylinder, 10.0f, 20, 20},
        {LodShape::kCylinder, 400.0f, 20, 20},
        {LodShape::kCylinder, 400.0f, 12, 12},
        {LodShape::kCylinder, 0.5f, 4, 4},
        {LodShape::kDisk, 1.0f, 32, 6},
        {LodShape::kDisk, 40.0f, 32, 29},
        {LodShape::kDisk, 80.0f, 32, 32},
    };
    for (const LodCase& c : cases) {
        EXPECT_EQ(lodSegments(c.shape, c.pixels, c.full), c.expected)
            << "shape " << static_cast<int>(c.shape) << " at " << c.pixels << " pixels, full " << c.full;
    }
}

TEST(LodChoice, SegmentsGrowWithSizeAndKeepTheOutlineWithinTheError)
{
    for (const LodShape shape : {LodShape::kSphere, LodShape::kCylinder, LodShape::kDisk}) {
        int last = 0;
        const int full = shape == LodShape::kSphere ? 15 : 32;
        for (float pixels = 0.1f; pixels < 300.0f; pixels *= 1.1f) {
            const int n = lodSegments(shape, pixels, full);
            EXPECT_GE(n, last) << pixels;
            last = n;
            // The sagitta of one step: how far the chords stray inside.
            const float stray = pixels * (1.0f - std::cos(3.14159265f / static_cast<float>(n)));
            if (n < full && pixels > 2.0f) {
                EXPECT_LE(stray, kLodOutlineError + 1e-4f) << pixels << " pixels, " << n << " around";
            }
        }
        EXPECT_EQ(last, full);
    }
    // A sphere's stacks span half a turn: half the slices, unless in full.
    EXPECT_EQ(sphereStacks(6, 15, 15), 3);
    EXPECT_EQ(sphereStacks(9, 15, 15), 5);
    EXPECT_EQ(sphereStacks(4, 15, 15), 2);
    EXPECT_EQ(sphereStacks(15, 15, 15), 15);
}

rc::Matrix identity()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

TEST(LodChoice, ScreenRadiusUnderPerspectiveAndOrtho)
{
    // 90 degrees across 800 x 600 (x scaled by the aspect): at depth d a
    // unit radius covers 300 / d pixels along y, which is the larger here.
    rc::Matrix perspective{};
    perspective[0] = 0.75f;
    perspective[5] = 1.0f;
    perspective[10] = -1.0f;
    perspective[11] = -1.0f;
    perspective[14] = -0.2f;
    const float at10[3] = {0.0f, 0.0f, -10.0f};
    EXPECT_NEAR(screenRadius(identity(), perspective, 800, 600, at10, 1.0f), 30.0f, 1e-3f);
    const float at100[3] = {3.0f, 2.0f, -100.0f};
    EXPECT_NEAR(screenRadius(identity(), perspective, 800, 600, at100, 1.0f), 3.0f, 1e-3f);
    // A model-view that scales by 2 doubles it; a centre behind the eye
    // cannot be measured.
    rc::Matrix scaled = identity();
    scaled[0] = scaled[5] = scaled[10] = 2.0f;
    const float at5[3] = {0.0f, 0.0f, -5.0f};
    EXPECT_NEAR(screenRadius(scaled, perspective, 800, 600, at5, 1.0f), 60.0f, 1e-3f);
    const float behind[3] = {0.0f, 0.0f, 5.0f};
    EXPECT_LT(screenRadius(identity(), perspective, 800, 600, behind, 1.0f), 0.0f);

    // The Map view's ortho, mirrored in x: 20 units across 1000 pixels.
    rc::Matrix ortho = identity();
    ortho[0] = -2.0f / 20.0f;
    ortho[5] = 2.0f / 15.0f;
    ortho[10] = -0.04f;
    const float anywhere[3] = {4.0f, -1.0f, -30.0f};
    EXPECT_NEAR(screenRadius(identity(), ortho, 1000, 750, anywhere, 0.3f), 15.0f, 1e-3f);
}

// Pictures: the shipped city in attract, every view at every detail, drawn
// with and without level of detail on the same context. A few pixels along
// the outlines of small round shapes may move; nothing more.
struct PictureCase {
    int width, height;
};

double changedShare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int threshold)
{
    std::size_t moved = 0;
    for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
        int most = 0;
        for (int k = 0; k < 3; ++k) {
            most = std::max(most, std::abs(static_cast<int>(a[i + k]) - static_cast<int>(b[i + k])));
        }
        moved += most > threshold ? 1 : 0;
    }
    return static_cast<double>(moved) / static_cast<double>(a.size() / 4);
}

class LodPictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(LodPictures, EveryViewAndDetailWithinOnePercentOfPixels)
{
    const PictureCase size = GetParam();
    testing::freshGame();
    OffscreenContext ctx(size.width, size.height);
    ASSERT_TRUE(ctx.ok());
    testing::ScopedEnv data("STOMPWICKDATADIR", testing::sourceDir() + "/stompwick.data/");
    GlStartupGraphics graphics;
    startUp(graphics);
    levelReset();
    GameState& g = gameState();
    g.windowWidth = size.width;
    g.windowHeight = size.height;
    setViewport(size.width, size.height);
    // Into the attract battle, so that the army is out on the plane.
    for (int i = 0; i < 120; ++i) {
        simulateFrame();
    }
    const ViewCode views[] = {ViewCode::overview, ViewCode::monster, ViewCode::army, ViewCode::map};
    const DetailLevel details[] = {DetailLevel::vector, DetailLevel::low, DetailLevel::medium, DetailLevel::high};
    for (const ViewCode view : views) {
        for (const DetailLevel detail : details) {
            g.view = view;
            g.detail = detail;
            auto picture = [&](bool lod) {
                setLevelOfDetail(lod);
                drawFrame(buildFrameView(g));
                return ctx.readPixels();
            };
            const std::vector<unsigned char> full = picture(false);
            const std::vector<unsigned char> reduced = picture(true);
            if (const char* dir = std::getenv("LOD_PICTURES_DIR")) {
                // To look at: the pictures with and without, side by side.
                const std::string name = std::string(dir) + "/" + std::to_string(size.width) + "_v" +
                                         std::to_string(viewValue(view)) + "_d" + std::to_string(detailValue(detail));
                writePng(name + "_full.png", size.width, size.height, full);
                writePng(name + "_lod.png", size.width, size.height, reduced);
            }
            const double any = changedShare(full, reduced, 0);
            const double marked = changedShare(full, reduced, 48);
            EXPECT_LE(any, 0.01) << "view " << viewValue(view) << " detail " << detailValue(detail);
            EXPECT_LE(marked, 0.005) << "view " << viewValue(view) << " detail " << detailValue(detail);
            std::printf("lod pictures %dx%d view %d detail %d: %.4f%% of pixels changed, %.4f%% by more than 48\n",
                        size.width, size.height, viewValue(view), detailValue(detail), any * 100.0, marked * 100.0);
        }
    }
    // The pictures above are of a city, not of an empty plane: in the Map
    // view, where the crowns are a few pixels across, level of detail sends
    // far fewer triangles (counted with the city drawn vertex by vertex, so
    // that the Map view's bake, which leaves out what cannot be seen, does
    // not count for it).
    setStoredCity(false);
    g.view = ViewCode::map;
    g.detail = DetailLevel::high;
    auto triangles = [&](bool lod) {
        setLevelOfDetail(lod);
        rc::beginList();
        recordFrame(buildFrameView(g));
        const TriangleStats stats = countTriangles(rc::currentList());
        rc::beginList();
        return stats.triangles;
    };
    const std::size_t full = triangles(false);
    const std::size_t reduced = triangles(true);
    EXPECT_GT(full, 50000u);
    EXPECT_LT(reduced, full / 2);
    setLevelOfDetail(true);
    setStoredCity(true);
    resetGameState();
}

INSTANTIATE_TEST_SUITE_P(Sizes, LodPictures,
                         ::testing::Values(PictureCase{640, 480}, PictureCase{1024, 768}, PictureCase{1920, 1080}),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
} // namespace stompwick
