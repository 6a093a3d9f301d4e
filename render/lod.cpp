#include "render/lod.h"

#include <algorithm>
#include <cmath>

#include "render/record.h"

namespace stompwick {

namespace {

bool lodOn = true;
bool lodSuspended = false;
unsigned measurements = 0;

std::vector<MeshVersions>& versionTable()
{
    static auto* table = new std::vector<MeshVersions>();
    return *table;
}

constexpr float kPi = 3.14159265358979f;

// The fewest segments whose chords stay within the outline error of a
// circle of `pixels` radius: the sagitta r (1 - cos(pi / n)).
int segmentsForOutline(float pixels)
{
    if (pixels <= kLodOutlineError * 2.0f) {
        return 3;
    }
    const float n = kPi / std::acos(1.0f - kLodOutlineError / pixels);
    return static_cast<int>(std::ceil(n));
}

} // namespace

int lodSegments(LodShape shape, float pixels, int full)
{
    if (pixels < 0.0f || full <= 0) {
        return full;
    }
    const int wanted = segmentsForOutline(pixels);
    switch (shape) {
    case LodShape::kSphere:
        // Four slices and two stacks (an octahedron) still light the pixel
        // or two such a sphere covers.
        return std::clamp(wanted, std::min(4, full), full);
    case LodShape::kCylinder:
        // A cylinder's sides are shaded face by face: where a face of the
        // full count is a pixel wide or more, its bands show, and moving
        // them would change the picture inside the outline too.
        if (2.0f * kPi * pixels / static_cast<float>(full) >= 1.0f) {
            return full;
        }
        [[fallthrough]];
    case LodShape::kDisk:
        // Six sides at least, so that the shape keeps faces to the front
        // and to the sides that its shading gives it.
        return std::clamp(wanted, std::min(6, full), full);
    }
    return full;
}

int sphereStacks(int slices, int fullSlices, int fullStacks)
{
    return slices >= fullSlices ? fullStacks : std::max(2, (slices + 1) / 2);
}

float screenRadius(const std::array<float, 16>& m, const std::array<float, 16>& p, int viewportWidth,
                   int viewportHeight, const float c[3], float radius)
{
    const float ex = m[0] * c[0] + m[4] * c[1] + m[8] * c[2] + m[12];
    const float ey = m[1] * c[0] + m[5] * c[1] + m[9] * c[2] + m[13];
    const float ez = m[2] * c[0] + m[6] * c[1] + m[10] * c[2] + m[14];
    const float w = p[3] * ex + p[7] * ey + p[11] * ez + p[15];
    if (!(w > 1e-4f)) {
        return -1.0f;
    }
    // The longest of the model-view's axes: a scaled shape's largest extent.
    float scale = 0.0f;
    for (int col = 0; col < 3; ++col) {
        const float* a = &m[col * 4];
        scale = std::max(scale, std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]));
    }
    const float perPixelX = std::fabs(p[0]) * 0.5f * static_cast<float>(viewportWidth);
    const float perPixelY = std::fabs(p[5]) * 0.5f * static_cast<float>(viewportHeight);
    return radius * scale * std::max(perPixelX, perPixelY) / w;
}

float currentScreenRadius(const float centre[3], float radius)
{
    if (!lodOn || lodSuspended || rc::currentPolygonMode() != rc::kFill) {
        return -1.0f;
    }
    ++measurements;
    const std::array<int, 4> viewport = rc::currentViewport();
    return screenRadius(rc::modelViewMatrix(), rc::projectionMatrix(), viewport[2], viewport[3], centre, radius);
}

unsigned lodMeasurements()
{
    return measurements;
}

void registerMeshVersions(unsigned full, const MeshVersions& versions)
{
    std::vector<MeshVersions>& table = versionTable();
    if (full == 0 || versions.versions.empty()) {
        return;
    }
    if (table.size() <= full) {
        table.resize(full + 1);
    }
    table[full] = versions;
}

void forgetMeshVersions()
{
    versionTable().clear();
}

unsigned meshForScreenSize(unsigned mesh)
{
    const std::vector<MeshVersions>& table = versionTable();
    if (mesh >= table.size() || table[mesh].versions.empty()) {
        return mesh;
    }
    const MeshVersions& v = table[mesh];
    const float pixels = currentScreenRadius(v.centre, v.radius);
    if (pixels < 0.0f) {
        return mesh;
    }
    const int wanted = lodSegments(v.shape, pixels, v.versions.back().segments);
    for (const MeshVersions::Version& version : v.versions) {
        if (version.segments >= wanted) {
            return version.mesh;
        }
    }
    return mesh;
}

void setLevelOfDetail(bool on)
{
    lodOn = on;
}

bool levelOfDetail()
{
    return lodOn;
}

LodSuspended::LodSuspended() : previous_(lodSuspended)
{
    lodSuspended = true;
}

LodSuspended::~LodSuspended()
{
    lodSuspended = previous_;
}

} // namespace stompwick
