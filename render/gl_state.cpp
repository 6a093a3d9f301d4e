#include "render/gl_state.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "render/display_lists.h"

namespace stompwick {

void GlStartupGraphics::setFixedState()
{
    glLineWidth(1.01f);
    glHint(GL_LINE_SMOOTH_HINT, GL_FASTEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_FASTEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_FASTEST);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glDisable(GL_POINT_SMOOTH);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_POLYGON_SMOOTH);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_AUTO_NORMAL);
    glDisable(GL_BLEND);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glDisable(GL_LINE_STIPPLE);
    glDisable(GL_NORMALIZE);
    glDisable(GL_POLYGON_STIPPLE);
    glDisable(GL_FOG);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glPointSize(2.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_MODELVIEW);
    glClearDepth(1.0);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawBuffer(GL_BACK);
}

void GlStartupGraphics::readViewport(int& x, int& width)
{
    GLint v[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, v);
    x = v[0];
    width = v[2];
}

void GlStartupGraphics::compileCameraLists(DisplayListIds& lists)
{
    lists.dlMonsterEyeCamera = glGenLists(1);
    glNewList(lists.dlMonsterEyeCamera, GL_COMPILE);
    gluLookAt(0.0, 1.4, 0.1, 0.0, -1.0, 1.0, 0.0, 1.0, 0.0);
    glEndList();

    lists.dlScreenCamera = glGenLists(1);
    glNewList(lists.dlScreenCamera, GL_COMPILE);
    gluLookAt(0.0, 0.0, 9.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    glEndList();
}

int GlStartupGraphics::depthBits()
{
    GLint bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    return bits;
}

int GlStartupGraphics::redBits()
{
    GLint bits = 0;
    glGetIntegerv(GL_RED_BITS, &bits);
    return bits;
}

void GlStartupGraphics::buildDisplayLists(const std::string& dataDir)
{
    stompwick::buildDisplayLists(dataDir);
}

void setViewport(int width, int height)
{
    glViewport(0, 0, width, height);
}

void applyDetailRasterState(int detail)
{
    if (detail == -1) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glDisable(GL_DEPTH_TEST);
    } else {
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glEnable(GL_DEPTH_TEST);
    }
}

void flushGl()
{
    glFlush();
}

} // namespace stompwick
