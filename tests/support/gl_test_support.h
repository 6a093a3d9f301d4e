// Cameras and read-back of what a piece of drawing recorded, shared by the
// render and ui tests. The read-back takes the draw list the recorder fills
// (no GL context needed) and lays it out as GL's feedback mode would: the
// primitives that survive culling and clipping, in window coordinates.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "render/draw_list.h"
#include "render/record.h"

namespace stompwick::testing {

// An orthographic projection of the box [left, right] x [bottom, top] x
// [-nearZ, -farZ] and an identity model-view, with the model-view current.
void orthoCamera(double left, double right, double bottom, double top, double nearZ, double farZ);

// The cube -half..half on every axis over the whole size x size viewport,
// so that window coordinates turn back into object coordinates by a scale
// and an offset.
void orthoCube(int size, float half);

// Looking straight down on the square |x|, |z| <= extent; +x to the right,
// -z up the picture.
void lookStraightDown(float extent);

// The camera of the overlay screens: 60 degrees, aspect 1, eye at
// (0, 0, 9) looking at the origin.
void overlayCamera();

// The layouts and tokens of the read-back buffer (GL's feedback values).
enum FeedbackType : int { k2d = 0x0600, k3dColor = 0x0602, k3dColorTexture = 0x0603 };
enum FeedbackToken : int {
    kPassThroughToken = 0x0700,
    kPointToken = 0x0701,
    kLineToken = 0x0702,
    kPolygonToken = 0x0703,
    kLineResetToken = 0x0707,
};

// What draw() records, as the values GL's feedback mode of `type` would
// give: markers (rc::marker) as pass-through tokens, then points, segments
// and polygons (the list's triangles) in window coordinates, after culling
// and clipping. More than `capacity` values fails the test and gives nothing.
std::vector<float> feedbackOf(FeedbackType type, std::size_t capacity, const std::function<void()>& draw);

// A vertex taken back through the current matrices and viewport into
// object coordinates, with its colour.
struct FeedbackPoint {
    float x, y, z;
    float rgba[4];
};
struct FeedbackPrimitive {
    bool polygon; // else a line segment or, where allowed, a point
    std::vector<FeedbackPoint> points;
};

// The polygons and line segments (and points, if `points` allows them;
// otherwise a point fails the test) that draw() records, in object
// coordinates.
std::vector<FeedbackPrimitive> objectFeedback(std::size_t capacity, bool points, const std::function<void()>& draw);

// Window coordinates back into object coordinates through the given
// matrices and viewport; false where the matrices cannot be inverted.
bool unProject(double winX, double winY, double winZ, const rc::Matrix& modelView, const rc::Matrix& projection,
               const std::array<int, 4>& viewport, double* x, double* y, double* z);
// Object coordinates into window coordinates.
bool project(double x, double y, double z, const rc::Matrix& modelView, const rc::Matrix& projection,
             const std::array<int, 4>& viewport, double* winX, double* winY, double* winZ);

} // namespace stompwick::testing

namespace stompwick::testing {

// A plane a x + b y + c z + d >= 0 of object space (at the current
// model-view matrix) in eye space, as a user clip plane would be kept.
using Plane = std::array<double, 4>;
Plane eyePlane(const Plane& objectPlane);
// The list with every primitive cut to the eye-space half-spaces.
DrawList keepHalfSpaces(const DrawList& list, const std::vector<Plane>& eyePlanes);

// The recorder's current matrices into 16 floats, column-major.
void readModelView(float* m);
void readProjection(float* m);
void readModelView(double* m);
void readProjection(double* m);

} // namespace stompwick::testing
