// Cameras and GL feedback capture shared by the tests that draw offscreen.
#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace stompwick::testing {

// An orthographic projection of the box [left, right] x [bottom, top] x
// [-nearZ, -farZ] and an identity model-view, with the model-view current.
void orthoCamera(double left, double right, double bottom, double top, double nearZ, double farZ);

// The cube -half..half on every axis over the whole size x size viewport,
// so that feedback window coordinates turn back into object coordinates by
// a scale and an offset.
void orthoCube(int size, float half);

// Looking straight down on the square |x|, |z| <= extent; +x to the right,
// -z up the picture.
void lookStraightDown(float extent);

// The camera of the overlay screens: 60 degrees, aspect 1, eye at
// (0, 0, 9) looking at the origin.
void overlayCamera();

// The values that draw() sends back in feedback mode of the given type,
// caught in a buffer of `capacity` floats. An overflow fails the test and
// gives nothing.
std::vector<GLfloat> feedbackOf(GLenum type, std::size_t capacity, const std::function<void()>& draw);

// A feedback vertex taken back through the current matrices and viewport
// into object coordinates, with its colour.
struct FeedbackPoint {
    float x, y, z;
    float rgba[4];
};
struct FeedbackPrimitive {
    bool polygon; // else a line segment or, where allowed, a point
    std::vector<FeedbackPoint> points;
};

// The polygons and line segments (and points, if `points` allows them;
// otherwise a point fails the test) that draw() emits in GL_3D_COLOR
// feedback mode, in object coordinates.
std::vector<FeedbackPrimitive> objectFeedback(std::size_t capacity, bool points, const std::function<void()>& draw);

} // namespace stompwick::testing
