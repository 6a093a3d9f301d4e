#include "support/gl_test_support.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstring>

namespace stompwick::testing {

void orthoCamera(double left, double right, double bottom, double top, double nearZ, double farZ)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(left, right, bottom, top, nearZ, farZ);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void orthoCube(int size, float half)
{
    glViewport(0, 0, size, size);
    orthoCamera(-half, half, -half, half, -half, half);
}

void lookStraightDown(float extent)
{
    orthoCamera(-extent, extent, -extent, extent, 0.1, 50);
    gluLookAt(0, 10, 0, 0, -1, 0, 0, 0, -1);
}

void overlayCamera()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, 1.0, 0.1, 20.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 9, 0, 0, 0, 0, 1, 0);
}

std::vector<GLfloat> feedbackOf(GLenum type, std::size_t capacity, const std::function<void()>& draw)
{
    std::vector<GLfloat> buffer(capacity);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), type, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const int used = glRenderMode(GL_RENDER);
    EXPECT_GE(used, 0) << "feedback buffer overflow";
    buffer.resize(used > 0 ? static_cast<std::size_t>(used) : 0);
    return buffer;
}

std::vector<FeedbackPrimitive> objectFeedback(std::size_t capacity, bool points, const std::function<void()>& draw)
{
    double mv[16], pr[16];
    GLint vp[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    glGetDoublev(GL_PROJECTION_MATRIX, pr);
    glGetIntegerv(GL_VIEWPORT, vp);
    const std::vector<GLfloat> buffer = feedbackOf(GL_3D_COLOR, capacity, draw);
    const int used = static_cast<int>(buffer.size());
    auto vertex = [&](int at) {
        double x, y, z;
        gluUnProject(buffer[at], buffer[at + 1], buffer[at + 2], mv, pr, vp, &x, &y, &z);
        FeedbackPoint p{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), {}};
        std::memcpy(p.rgba, &buffer[at + 3], sizeof p.rgba);
        return p;
    };
    std::vector<FeedbackPrimitive> out;
    for (int i = 0; i < used;) {
        const int token = static_cast<int>(buffer[i]);
        if (token == GL_POLYGON_TOKEN) {
            const int n = static_cast<int>(buffer[i + 1]);
            FeedbackPrimitive p{true, {}};
            for (int k = 0; k < n; ++k) {
                p.points.push_back(vertex(i + 2 + 7 * k));
            }
            out.push_back(p);
            i += 2 + 7 * n;
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            out.push_back({false, {vertex(i + 1), vertex(i + 8)}});
            i += 15;
        } else if (points && token == GL_POINT_TOKEN) {
            out.push_back({false, {vertex(i + 1)}});
            i += 8;
        } else {
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
    }
    return out;
}

} // namespace stompwick::testing
