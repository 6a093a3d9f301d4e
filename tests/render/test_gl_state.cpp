#include <gtest/gtest.h>

#include <GL/gl.h>

#include "game/game_state.h"
#include "render/gl_state.h"
#include "support/test_support.h"
#include "tools/offscreen/offscreen.h"

namespace stompwick {
namespace {

TEST(FixedGlState, StartUpLeavesTheStateEveryFrameReliesOn)
{
    OffscreenContext context(32, 32);
    ASSERT_TRUE(context.ok());
    testing::freshGame();
    GlStartupGraphics graphics;
    graphics.setFixedState();

    GLfloat lineWidth = 0, pointSize = 0;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    glGetFloatv(GL_POINT_SIZE, &pointSize);
    EXPECT_NEAR(lineWidth, 1.01f, 1e-4);
    EXPECT_FLOAT_EQ(pointSize, 2.0f);

    for (GLenum off : {GL_POINT_SMOOTH, GL_LINE_SMOOTH, GL_POLYGON_SMOOTH, GL_ALPHA_TEST, GL_AUTO_NORMAL,
                       GL_BLEND, GL_COLOR_MATERIAL, GL_LIGHTING, GL_LINE_STIPPLE, GL_NORMALIZE,
                       GL_POLYGON_STIPPLE, GL_FOG}) {
        EXPECT_FALSE(glIsEnabled(off)) << std::hex << off;
    }
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));

    GLint value = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &value);
    EXPECT_EQ(value, GL_BACK);
    glGetIntegerv(GL_FOG_MODE, &value);
    EXPECT_EQ(value, GL_LINEAR);
    glGetIntegerv(GL_MATRIX_MODE, &value);
    EXPECT_EQ(value, GL_MODELVIEW);
    glGetIntegerv(GL_BLEND_SRC, &value);
    EXPECT_EQ(value, GL_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_DST, &value);
    EXPECT_EQ(value, GL_ONE_MINUS_SRC_ALPHA);
    glGetIntegerv(GL_LINE_SMOOTH_HINT, &value);
    EXPECT_EQ(value, GL_FASTEST);
    GLint modes[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_FILL);
    GLfloat clear[4] = {1, 1, 1, 0};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 0);
    EXPECT_FLOAT_EQ(clear[3], 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    EXPECT_GT(graphics.depthBits(), 0);
    EXPECT_GT(graphics.redBits(), 0);

    DisplayListIds lists;
    graphics.compileCameraLists(lists);
    EXPECT_TRUE(glIsList(lists.dlMonsterEyeCamera));
    EXPECT_TRUE(glIsList(lists.dlScreenCamera));
    EXPECT_NE(lists.dlMonsterEyeCamera, lists.dlScreenCamera);

    // The Overview camera looks from (0, 0, 9) at the origin.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glCallList(lists.dlScreenCamera);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_NEAR(m[14], -9.0f, 1e-5);
    EXPECT_NEAR(m[0], 1.0f, 1e-5);
}

TEST(FixedGlState, VectorDetailDrawsLinesWithoutDepthTest)
{
    OffscreenContext context(16, 16);
    applyDetailRasterState(kDetailVector);
    GLint modes[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_LINE);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    applyDetailRasterState(kDetailLow);
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_FILL);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

} // namespace
} // namespace stompwick
