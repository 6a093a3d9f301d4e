/*
 * Builds disks and spheres out of triangle fans and quad strips, with points taken from tables of
 * sines and cosines. A disk is emitted afresh on every call. A sphere normally becomes a scaled
 * call of a unit mesh that is built once for its slices and stacks; where a mesh cannot be used,
 * its vertices are emitted directly from cached rings.
 */
#include "render/shapes.h"

#include <array>
#include <cmath>
#include <vector>

#include "render/matrix_stack.h"
#include "render/meshes.h"
#include "render/recorder.h"

namespace stompwick::rc {

using namespace detail;

void disk(double innerRadius, double outerRadius, int slices, int loops)
{
    // Impossible sizes draw nothing and report nothing. Equal radii pass and give strips of no
    // width.
    if (slices < 2 || loops < 1 || outerRadius <= 0.0 || innerRadius < 0.0 || innerRadius > outerRadius) {
        return;
    }
    std::vector<float> sines(static_cast<std::size_t>(slices + 1));
    std::vector<float> cosines(static_cast<std::size_t>(slices + 1));
    for (int i = 0; i < slices; ++i) {
        const float angle = 2.0f * 3.14159265358979323846f * static_cast<float>(i) / static_cast<float>(slices);
        sines[i] = std::sin(angle);
        cosines[i] = std::cos(angle);
    }
    // The last entry is copied from the first, because the sine of a rounded full turn is not
    // exactly 0 and the seam could show a crack.
    sines[slices] = sines[0];
    cosines[slices] = cosines[0];
    const auto inner = static_cast<float>(innerRadius);
    const auto outer = static_cast<float>(outerRadius);
    const float delta = outer - inner;
    int finish = loops;
    // A full disk swaps its innermost ring for a fan. With outer radius 1 and 4 loops the fan
    // reaches 0.25 and three strips cover 1 to 0.75, 0.75 to 0.5 and 0.5 to 0.25; with 1 loop the
    // fan is the whole disk.
    if (innerRadius == 0.0) {
        finish = loops - 1;
        begin(kTriangleFan);
        vertex3f(0.0f, 0.0f, 0.0f);
        const float radius = outer - delta * (static_cast<float>(loops - 1) / static_cast<float>(loops));
        // Counting down makes the rim run counter-clockwise seen from +z, the same facing as the
        // strips below.
        for (int i = slices; i >= 0; --i) {
            vertex3f(radius * sines[i], radius * cosines[i], 0.0f);
        }
        end();
    }
    for (int j = 0; j < finish; ++j) {
        const float low = outer - delta * (static_cast<float>(j) / static_cast<float>(loops));
        const float high = outer - delta * (static_cast<float>(j + 1) / static_cast<float>(loops));
        begin(kQuadStrip);
        for (int i = 0; i <= slices; ++i) {
            vertex3f(low * sines[i], low * cosines[i], 0.0f);
            vertex3f(high * sines[i], high * cosines[i], 0.0f);
        }
        end();
    }
}

namespace {

// The rings of a sphere, kept per size: projectiles and blasts draw the
// same few spheres hundreds of times a frame, and the trigonometry and its
// four allocations cost more than the vertices themselves.
struct SphereRings {
    double radius;
    int slices;
    int stacks;
    // The A tables go round the axis and hold slices + 1 entries; the B tables go from pole to
    // pole, hold stacks + 1, and are already multiplied by the radius.
    std::vector<float> sinA, cosA, sinB, cosB;
};

// The reference points into the static vector, so it is good only until a later call adds or
// removes an entry.
const SphereRings& sphereRings(double radius, int slices, int stacks)
{
    static std::vector<SphereRings> known;
    for (const SphereRings& k : known) {
        if (k.radius == radius && k.slices == slices && k.stacks == stacks) {
            return k;
        }
    }
    const double pi = 3.14159265358979323846;
    SphereRings k{radius, slices, stacks, {}, {}, {}, {}};
    k.sinA.resize(static_cast<std::size_t>(slices + 1));
    k.cosA.resize(static_cast<std::size_t>(slices + 1));
    k.sinB.resize(static_cast<std::size_t>(stacks + 1));
    k.cosB.resize(static_cast<std::size_t>(stacks + 1));
    for (int i = 0; i < slices; ++i) {
        const double angle = 2.0 * pi * i / slices;
        k.sinA[i] = static_cast<float>(std::sin(angle));
        k.cosA[i] = static_cast<float>(std::cos(angle));
    }
    k.sinA[slices] = k.sinA[0];
    k.cosA[slices] = k.cosA[0];
    for (int j = 0; j <= stacks; ++j) {
        const double angle = pi * j / stacks;
        k.sinB[j] = static_cast<float>(radius * std::sin(angle));
        k.cosB[j] = static_cast<float>(radius * std::cos(angle));
    }
    // The poles come to a point.
    k.sinB[0] = 0.0f;
    k.sinB[stacks] = 0.0f;
    // Sizes come from a handful of model constants; a caller that varies
    // them continuously must not grow this without bound.
    if (known.size() >= 64) {
        known.erase(known.begin());
    }
    known.push_back(std::move(k));
    return known.back();
}

} // namespace

namespace {

void sphereRuns(double radius, int slices, int stacks)
{
    const SphereRings& rings = sphereRings(radius, slices, stacks);
    const std::vector<float>& sinA = rings.sinA;
    const std::vector<float>& cosA = rings.cosA;
    const std::vector<float>& sinB = rings.sinB;
    const std::vector<float>& cosB = rings.cosB;
    const auto r = static_cast<float>(radius);

    // The +z cap counts down and the -z cap counts up, so that both face outwards. With 2 stacks
    // the caps meet at the equator and no strips follow; with 4 there are two strips between them.
    begin(kTriangleFan);
    vertex3f(0.0f, 0.0f, r);
    for (int i = slices; i >= 0; --i) {
        vertex3f(sinB[1] * sinA[i], sinB[1] * cosA[i], cosB[1]);
    }
    end();

    begin(kTriangleFan);
    vertex3f(0.0f, 0.0f, -r);
    for (int i = 0; i <= slices; ++i) {
        vertex3f(sinB[stacks - 1] * sinA[i], sinB[stacks - 1] * cosA[i], cosB[stacks - 1]);
    }
    end();

    for (int j = 1; j < stacks - 1; ++j) {
        begin(kQuadStrip);
        for (int i = 0; i <= slices; ++i) {
            vertex3f(sinB[j + 1] * sinA[i], sinB[j + 1] * cosA[i], cosB[j + 1]);
            vertex3f(sinB[j] * sinA[i], sinB[j] * cosA[i], cosB[j]);
        }
        end();
    }
}

unsigned unitSphere(int slices, int stacks)
{
    Recorder& r = rec();
    for (const std::array<unsigned, 3>& known : r.unitSpheres) {
        if (known[0] == static_cast<unsigned>(slices) && known[1] == static_cast<unsigned>(stacks)) {
            return known[2];
        }
    }
    const unsigned id = genMeshes(1);
    // This opens a mesh of its own, so it must not run while another is being recorded; sphere
    // checks that first.
    newMesh(id);
    sphereRuns(1.0, slices, stacks);
    endMesh();
    r.unitSpheres.push_back({static_cast<unsigned>(slices), static_cast<unsigned>(stacks), id});
    return id;
}

} // namespace

void sphere(double radius, int slices, int stacks)
{
    if (slices < 2 || stacks < 2 || radius < 0.0) {
        return;
    }
    Recorder& r = rec();
    // Spheres come and go every frame (shots, blasts, crowns): each is the
    // unit sphere's mesh, scaled, so that it is moved where it is drawn.
    if (r.compiling == 0 && !r.inRun && r.mode == kModelView) {
        const unsigned mesh = unitSphere(slices, stacks);
        // The top matrix is copied and put back by hand, so the scaling does not leak into later
        // drawing and no stack level is used.
        const Matrix saved = r.modelView.back();
        const auto k = static_cast<float>(radius);
        scalef(k, k, k);
        callMesh(mesh);
        r.modelView.back() = saved;
        return;
    }
    sphereRuns(radius, slices, stacks);
}

} // namespace stompwick::rc
