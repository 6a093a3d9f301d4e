// Level of detail by the size a shape covers on the screen. On a software
// rasterizer every triangle costs its set-up whatever it covers, and a
// sphere of 15 x 15 slices that covers three pixels (a leafy crown in the
// Map view) pays for 450 triangles that draw the same three pixels as 20
// would. Curved shapes therefore take as many segments as keep their
// outline within a quarter of a pixel of the true curve, never more than
// the detail level asks for, so that what a player sees does not change.
//
// The choice is a pure function of the shape, its size on the screen and
// the segments the detail level asks for; screenRadius() measures that
// size from the matrices and the viewport the shape is drawn with.
#pragma once

#include <array>
#include <vector>

namespace stompwick {

enum class LodShape {
    kSphere,    // slices around its axis (its stacks follow, see sphereStacks)
    kCylinder,  // segments around
    kDisk,      // slices around
};

// How far an outline may stray from the true curve, in pixels.
constexpr float kLodOutlineError = 0.25f;

// The segments around that `shape` is drawn with when it covers a circle of
// `pixels` radius on the screen, asked for at `full`. Never more than
// `full`, never fewer than the least that still reads as the shape; full
// itself when the size is unknown (pixels < 0).
int lodSegments(LodShape shape, float pixels, int full);

// The stacks of a sphere of `slices` chosen by lodSegments from fullSlices:
// the full stacks when it is drawn in full, else half the slices (the
// stacks span half a turn), so that both ways the outline keeps one step.
int sphereStacks(int slices, int fullSlices, int fullStacks);

// The radius in pixels on a viewport of `viewportWidth` x `viewportHeight`
// of a sphere of `radius` (in model units) at `centre` (in model units),
// under a column-major model-view and projection. Negative when it cannot be
// told (the centre at or behind the eye of a perspective): draw in full.
float screenRadius(const std::array<float, 16>& modelView, const std::array<float, 16>& projection,
                   int viewportWidth, int viewportHeight, const float centre[3], float radius);

// The same under the recorder's current matrices and viewport; negative
// while a mesh is being recorded, whose matrices are not the frame's.
float currentScreenRadius(const float centre[3], float radius);

// How many sizes currentScreenRadius has measured so far: a drawing during
// which it moved depends on the size it is drawn at (render/stored_drawing.h).
unsigned lodMeasurements();

// Simpler versions of a mesh recorded at start-up, each with the segments
// its curved parts were laid out with; the last is the mesh in full. A call
// of the full mesh draws the version that its size on the screen needs
// (lodSegments of the bounding sphere). Versions of a shape that is not
// round (a model with a sphere or two in it) take the segments of its
// roundest part.
struct MeshVersions {
    LodShape shape = LodShape::kSphere;
    float centre[3] = {0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
    struct Version {
        int segments;
        unsigned mesh;
    };
    std::vector<Version> versions;  // by segments, fewest first
};
void registerMeshVersions(unsigned full, const MeshVersions& versions);
// Forgets every version, as the catalogue is laid out again or the context
// that held the meshes goes.
void forgetMeshVersions();
// The version of `mesh` to draw under the current matrices: `mesh` itself
// when it has none, when level of detail is off, or outside of fill mode.
unsigned meshForScreenSize(unsigned mesh);

// Level of detail on or off (on unless turned off), for the benchmarks that
// count what the frame would send without it and the tests that compare
// pictures with and without it.
void setLevelOfDetail(bool on);
bool levelOfDetail();

// Marks the start-up's recording of the catalogue, whose shapes are laid out
// once at their full segments whatever the matrices say.
class LodSuspended {
public:
    LodSuspended();
    ~LodSuspended();
    LodSuspended(const LodSuspended&) = delete;
    LodSuspended& operator=(const LodSuspended&) = delete;

private:
    bool previous_;
};

} // namespace stompwick
