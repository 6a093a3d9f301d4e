/*
 * Checks the raster and camera state that start-up leaves behind, in an offscreen context of 32 by
 * 32 pixels. One test applies the fixed state, reads it back, then compiles the camera lists and
 * reads the matrix one of them gives. The other opens list after list at changing details and
 * checks the raster each begins with.
 */
#include <gtest/gtest.h>

#include "render/record.h"

#include "game/game_state.h"
#include "render/catalogue.h"
#include "render/gl_state.h"
#include "support/gl_test_support.h"
#include "support/test_support.h"
#include "backends/offscreen.h"

namespace stompwick {
namespace {

TEST(FixedGlState, StartUpLeavesTheStateEveryFrameReliesOn)
{
    OffscreenContext context(32, 32);
    ASSERT_TRUE(context.ok());
    testing::freshGame();
    GlStartupGraphics graphics;
    graphics.setFixedState();

    EXPECT_NEAR(rc::currentLineWidth(), 1.01f, 1e-4);
    EXPECT_FLOAT_EQ(rc::currentPointSize(), 2.0f);
    for (rc::Cap off : {rc::kBlend, rc::kFog, rc::kTexture2D}) {
        EXPECT_FALSE(rc::isEnabled(off)) << off;
    }
    EXPECT_TRUE(rc::isEnabled(rc::kCullFace));
    EXPECT_TRUE(rc::isEnabled(rc::kDepthTest));
    EXPECT_EQ(rc::currentPolygonMode(), rc::kFill);
    // Taken before the camera lists are compiled, so a zero here covers the steps up to
    // setFixedState and not the lists.
    EXPECT_EQ(rc::takeErrorCount(), 0);

    EXPECT_GT(graphics.depthBits(), 0);
    EXPECT_GT(graphics.redBits(), 0);

    graphics.compileCameraLists();
    const DisplayListIds& lists = catalogue().lists;
    EXPECT_TRUE(rc::meshExists(lists.dlMonsterEyeCamera));
    EXPECT_TRUE(rc::meshExists(lists.dlScreenCamera));
    EXPECT_NE(lists.dlMonsterEyeCamera, lists.dlScreenCamera);

    // The Overview camera looks from (0, 0, 9) at the origin.
    rc::matrixMode(rc::kModelView);
    // From an identity matrix the result is the camera's alone: an eye at z 9 moves the world by
    // -9, held in m[14] of the column-major matrix.
    rc::loadIdentity();
    rc::callMesh(lists.dlScreenCamera);
    float m[16];
    testing::readModelView(m);
    EXPECT_NEAR(m[14], -9.0f, 1e-5);
    EXPECT_NEAR(m[0], 1.0f, 1e-5);
}

// A frame's list starts with its detail's raster, whatever the frame
// before it was drawn at.
TEST(FixedGlState, EachListStartsWithTheRasterOfItsDetail)
{
    OffscreenContext context(32, 32);
    ASSERT_TRUE(context.ok());
    GlStartupGraphics graphics;
    graphics.setFixedState();
    struct Case {
        DetailLevel detail;
        rc::PolygonMode polygon;
        bool depthTest;
    };
    // Vector alternates with filled details, so a raster carried over from the list before would
    // fail the next case.
    const Case cases[] = {
        {DetailLevel::vector, rc::kLine, false},  {DetailLevel::low, rc::kFill, true},   {DetailLevel::vector, rc::kLine, false},
        {DetailLevel::medium, rc::kFill, true},   {DetailLevel::high, rc::kFill, true},  {DetailLevel::vector, rc::kLine, false},
    };
    for (const Case& c : cases) {
        rc::beginList(detailRaster(c.detail));
        EXPECT_EQ(rc::currentPolygonMode(), c.polygon) << c.detail;
        EXPECT_EQ(rc::isEnabled(rc::kDepthTest), c.depthTest) << c.detail;
        // What the frame does to them does not outlive it.
        rc::polygonMode(rc::kPoint);
        // Together with point mode, which no case expects, this contradicts the vector raster, so
        // a leak into the next list would show.
        rc::enable(rc::kDepthTest);
    }
    rc::beginList();
    EXPECT_EQ(rc::currentPolygonMode(), rc::kFill) << "start-up's own raster";
    EXPECT_TRUE(rc::isEnabled(rc::kDepthTest)) << "start-up's own raster";
}

} // namespace
} // namespace stompwick
