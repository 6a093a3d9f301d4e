/*
 * Turns boxes, pyramids, cylinders, spheres, panes and ground shadows into vertex runs for the rc
 * layer, and tests boxes against the view volume. The solid box shapes take two steps: a builder
 * places eight corners in one shared numbering (upright, from a template or spun), and emitBox
 * joins them into quads coloured through a BoxPaint. Winding and shade hang on the corner index
 * alone, so a new shape needs only eight corners in that order. Cylinders and spheres are built
 * apart from this and pick their segment count from the size under the current matrix. Where a
 * routine takes no colour, or is allowed a null one, the current rc colour shows through, so the
 * caller must have set it.
 */
#include "render/primitives.h"
#include "render/lod.h"

#include "render/record.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/records.h"
#include "game/report.h"

namespace stompwick {

namespace {

// Shade fractions for the front, the sides, the back and bottom, the top.
struct Shades {
    // Each fraction multiplies the red, green and blue of the box's colour. The bottom has no
    // fraction of its own and shares the one of the back.
    float front, side, back, top;
};
constexpr Shades kStandardShades{0.8f, 0.66f, 0.5f, 1.0f};
// Darker than the standard set on every face, but in the same order: top brightest, then front,
// sides and back.
constexpr Shades kDentedShades{0.3f, 0.2f, 0.1f, 0.4f};

// Which of the box's faces a shape emits, and whether each of them sets
// its own shade.
enum BoxFaces : unsigned {
    // Bit flags, so a caller joins them with |. The four walls go together because they are
    // emitted as one closed strip.
    kWalls = 1u,
    kBottom = 2u,
    kTop = 4u,
    kAllFaces = kWalls | kBottom | kTop,
};

// Corners 0 to 3 run round the front face (+z) from the top left, counter-clockwise as seen from
// the front; 4 to 7 run round the back from the top right, so 4 lies behind 3, 5 behind 2, 6
// behind 1 and 7 behind 0.
struct Corners {
    float c[8][3];
};

// The sizes are half extents measured from the centre: x = 1 with sx = 0.5 spans 0.5 to 1.5.
Corners boxCorners(float x, float y, float z, float sx, float sy, float sz)
{
    // Signs of c0..c7, in the shared corner numbering.
    static constexpr float kSigns[8][3] = {
        {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1},
        {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1},
    };
    Corners out;
    for (int k = 0; k < 8; ++k) {
        out.c[k][0] = x + kSigns[k][0] * sx;
        out.c[k][1] = y + kSigns[k][1] * sy;
        out.c[k][2] = z + kSigns[k][2] * sz;
    }
    return out;
}

// Works like boxCorners, but each corner brings its own factors in place of plain signs. A factor
// of 0.1 pulls a corner almost to the centre line, one of 1.1 pushes it a tenth beyond the half
// extent. The template must keep the shared numbering, or emitBox would join the wrong corners.
Corners templateCorners(const CornerTemplate& t, float x, float y, float z, float sx, float sy,
                        float sz)
{
    Corners out;
    for (int k = 0; k < 8; ++k) {
        out.c[k][0] = x + t[k][0] * sx;
        out.c[k][1] = y + t[k][1] * sy;
        out.c[k][2] = z + t[k][2] * sz;
    }
    return out;
}

// Scales the colour but not the alpha, so a shaded face is as translucent as the unshaded colour.
// Reads four floats, hence colour must not be null; BoxPaint::shade makes that check for the
// boxes.
void setShade(const float* colour, float f)
{
    rc::color4f(colour[0] * f, colour[1] * f, colour[2] * f, colour[3]);
}

// Shade colours; a null colour leaves the current colour alone. A flat
// colour is set once at the start of each run, inside it: on the software
// renderer a run whose vertices carry no colour of their own is laid out
// differently from the shaded ones around it, and every change of layout
// between two runs costs far more than the run itself. The pixels are the
// same as with the colour set before the run for colours on whole steps of
// the colour buffer (0, darkGrey's 0.2, 1); for others smooth shading may
// round a pixel one step the other way.
struct BoxPaint {
    // Set at most one of the two colours: colour is multiplied by a shade face by face, flatColour
    // is set once per run. With both null the box is drawn in whatever colour is current.
    const float* colour = nullptr;
    const float* flatColour = nullptr;
    Shades shades = kStandardShades;
    bool textured = false;

    void begin(rc::Prim mode) const
    {
        rc::begin(mode);
        if (flatColour != nullptr) {
            rc::color4fv(flatColour);
        }
    }

    void shade(float f) const
    {
        if (colour != nullptr) {
            setShade(colour, f);
        }
    }
};

void vertex(const float* p)
{
    rc::vertex3fv(p);
}

// The texture coordinate has to come before the position, because the vertex call takes up the
// attributes current at that moment.
void texVertex(float s, float t, const float* p)
{
    rc::texCoord2f(s, t);
    rc::vertex3fv(p);
}

// The one emission order of every box: the wall strip, then the bottom
// and the top. Under flat shading each quad takes the colour of its last
// vertex, which gives front S1, sides S2, back S3.
void emitBox(const Corners& k, const BoxPaint& paint, unsigned faces, float topShade)
{
    const auto& c = k.c;
    // Ten vertices make four quads: front (0 1 2 3), right (3 2 5 4), back (4 5 6 7) and left (7 6
    // 1 0). The strip has to end on corners 0 and 1 again, or the left wall would be missing.
    if (faces & kWalls) {
        paint.begin(rc::kQuadStrip);
        paint.shade(paint.shades.front);
        if (paint.textured) {
            // The s coordinate alternates 1, 0, 1, 0, 1 round the strip, so each wall shows the
            // texture's full width once and neighbouring walls mirror each other. That lets two
            // walls share the vertices of their common edge.
            texVertex(1, 1, c[0]);
            texVertex(1, 0, c[1]);
            texVertex(0, 1, c[3]);
            texVertex(0, 0, c[2]);
            // The shade changes just before the pair of corners that completes the next wall.
            // Under flat shading that wall takes this colour; under smooth shading it blends from
            // the previous pair to this one.
            paint.shade(paint.shades.side);
            texVertex(1, 1, c[4]);
            texVertex(1, 0, c[5]);
            paint.shade(paint.shades.back);
            texVertex(0, 1, c[7]);
            texVertex(0, 0, c[6]);
            paint.shade(paint.shades.side);
            texVertex(1, 1, c[0]);
            texVertex(1, 0, c[1]);
        } else {
            vertex(c[0]);
            vertex(c[1]);
            vertex(c[3]);
            vertex(c[2]);
            paint.shade(paint.shades.side);
            vertex(c[4]);
            vertex(c[5]);
            paint.shade(paint.shades.back);
            vertex(c[7]);
            vertex(c[6]);
            paint.shade(paint.shades.side);
            vertex(c[0]);
            vertex(c[1]);
        }
        rc::end();
    }
    // Bottom and top share one run, and none is opened when neither is wanted. They carry no
    // texture coordinates even if the paint is textured.
    if (faces & (kBottom | kTop)) {
        paint.begin(rc::kQuads);
        if (faces & kBottom) {
            paint.shade(paint.shades.back);
            // Ordered to wind counter-clockwise seen from below, as the top does seen from above,
            // so both count as facing outwards when back faces are culled.
            vertex(c[6]);
            vertex(c[5]);
            vertex(c[2]);
            vertex(c[1]);
        }
        if (faces & kTop) {
            paint.shade(topShade);
            vertex(c[0]);
            vertex(c[3]);
            vertex(c[4]);
            vertex(c[7]);
        }
        rc::end();
    }
}

void emitShadedBox(const Corners& k, const float* colour, const Shades& shades)
{
    BoxPaint paint;
    paint.colour = colour;
    paint.shades = shades;
    emitBox(k, paint, kAllFaces, shades.top);
}

void emitPlainBox(const Corners& k, const float* flatColour = nullptr)
{
    BoxPaint paint;
    paint.flatColour = flatColour;
    // The top shade of 1 has no effect here: the paint's colour stays null, so each shade call
    // does nothing.
    emitBox(k, paint, kAllFaces, 1.0f);
}

// Pyramid and roof templates, by type (index 0 unused, 12 is the open
// pyramid and has no template).
constexpr float kPyramidTemplates[14][8][3] = {
    {},
    {{-0.1f, 1, 0.1f}, {-1, -1, 1}, {1, -1, 1}, {0.1f, 1, 0.1f},
     {0.1f, 1, -0.1f}, {1, -1, -1}, {-1, -1, -1}, {-0.1f, 1, -0.1f}},
    {{-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1},
     {0.2f, 0.2f, -1}, {0.2f, -0.2f, -1}, {-0.2f, -0.2f, -1}, {-0.2f, 0.2f, -1}},
    {{-0.4f, 1, 0.4f}, {-1, -1, 1}, {1, -1, 1}, {0.4f, 1, 0.4f},
     {0.4f, 1, -0.4f}, {1, -1, -1}, {-1, -1, -1}, {-0.4f, 1, -0.4f}},
    {{-0.1f, 1, 1}, {-1, -1, 1}, {1, -1, 1}, {0.1f, 1, 1},
     {0.1f, 1, -1}, {1, -1, -1}, {-1, -1, -1}, {-0.1f, 1, -1}},
    {{-1, 1, 1}, {0, -1, 0}, {0, -1, 0}, {1, 1, 1},
     {1, 1, -1}, {0, -1, 0}, {0, -1, 0}, {-1, 1, -1}},
    {{-1, 1, 0.1f}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 0.1f},
     {1, 1, -0.1f}, {1, -1, -1}, {-1, -1, -1}, {-1, 1, -0.1f}},
    {{0, 1, 1}, {0, -1, 1}, {1, 0, 0}, {1, 0, 0},
     {1, 0, 0}, {1, 0, 0}, {0, -1, -1}, {0, 1, -1}},
    {{-1, 0, 0}, {-1, 0, 0}, {0, -1, 1}, {0, 1, 1},
     {0, 1, -1}, {0, -1, -1}, {-1, 0, 0}, {-1, 0, 0}},
    {{0, 1, 1}, {0, -1, 1}, {1, -1, 0.3f}, {1, 1, 0.3f},
     {1, 1, -0.3f}, {1, -1, -0.3f}, {0, -1, -1}, {0, 1, -1}},
    {{-1, 1, 0.3f}, {-1, -1, 0.3f}, {0, -1, 1}, {0, 1, 1},
     {0, 1, -1}, {0, -1, -1}, {-1, -1, -0.3f}, {-1, 1, -0.3f}},
    {{-1, 1, 1}, {-1, -1, 0.8f}, {1, -1, 0.8f}, {1, 1, 1},
     {1, 1, -1}, {1, -1, -0.8f}, {-1, -1, -0.8f}, {-1, 1, -1}},
    {},
    {{-0.1f, 1, 1}, {-0.1f, -1, 1}, {1, -1, 1}, {0.1f, 1, 1},
     {0.1f, 1, -1}, {1, -1, -1}, {-0.1f, -1, -1}, {-0.1f, 1, -1}},
};

// Factors stray from 1 in both directions, so a dented box can reach up to a tenth past its half
// extents, for instance at 1.1 times sz.
constexpr float kDentedTemplates[2][8][3] = {
    {{-1, 1, 0.6f}, {-0.7f, -0.9f, 1.1f}, {0.8f, -1, 0.9f}, {1, 0.5f, 1},
     {0.9f, 0.7f, -1}, {1, -1.1f, -0.8f}, {-1, -0.8f, -0.7f}, {-0.6f, 1, -0.9f}},
    {{-0.8f, 0.9f, 1}, {-1, -1, 0.5f}, {1, -0.9f, 0.8f}, {0.7f, 1, 1.1f},
     {0.7f, 0.9f, -0.9f}, {1.1f, -0.8f, -1}, {-0.7f, -0.9f, -0.9f}, {-0.9f, 0.9f, -1}},
};

// Draws four sloping sides in one unshaded colour, with no base.
void drawOpenPyramid(const float* colour, float x, float y, float z, float sx, float sy, float sz)
{
    const float apex[3] = {x, y + sy, z};
    const float base[4][3] = {
        {x - sx, y - sy, z + sz},
        {x + sx, y - sy, z + sz},
        {x + sx, y - sy, z - sz},
        {x - sx, y - sy, z - sz},
    };
    rc::color4fv(colour);
    rc::begin(rc::kQuadStrip);
    // Each step repeats the apex, so two neighbouring steps give a quad with two equal corners,
    // which is a triangle. The fifth step wraps to base corner 0 through i % 4 and closes the last
    // side.
    for (int i = 0; i <= 4; ++i) {
        rc::vertex3fv(apex);
        rc::vertex3fv(base[i % 4]);
    }
    rc::end();
}

// Turns the box about its own centre, first round the x axis and then round the y axis, both by
// the same angle. At a quarter turn (cosine 0, sine 1) the corner (1, 2, 3) goes to (2, -3, 1)
// after the first turn's y and z are (-3, 2) and the second maps x to 2 and z to -1, giving (2,
// -3, -1).
Corners spinningCorners(float sx, float sy, float sz, float angle)
{
    const float theta = angle * kTenthDegree;
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    // Built about the origin because the rotation below is about the origin; the caller places the
    // spinning box with the model-view matrix.
    Corners k = boxCorners(0, 0, 0, sx, sy, sz);
    for (auto& p : k.c) {
        const float x = p[0];
        const float y1 = c * p[1] - s * p[2];
        const float z1 = s * p[1] + c * p[2];
        p[0] = c * x + s * z1;
        p[1] = y1;
        p[2] = -s * x + c * z1;
    }
    return k;
}

// Caps a lightened channel at 1. Values below 0 pass through unchanged.
float clampUp(float v)
{
    return std::min(v, 1.0f);
}

// Saves and restores the face culling switch and the shade model. The
// attribute stack rather than a query, because the cylinders are recorded
// into meshes: a queried state would be the one of start-up, not the one
// in force when the mesh is called.
class CullAndShadeGuard {
public:
    // The enable bit covers the culling switch and the lighting bit the shade model. Push and pop
    // must pair up, so the guard lives exactly as long as the drawing that changes the state,
    // early returns included.
    CullAndShadeGuard() { rc::pushAttrib(rc::kEnableBit | rc::kLightingBit); }
    ~CullAndShadeGuard() { rc::popAttrib(); }
    // A copy would pop the attribute stack a second time, hence none is allowed.
    CullAndShadeGuard(const CullAndShadeGuard&) = delete;
    CullAndShadeGuard& operator=(const CullAndShadeGuard&) = delete;
};

// One pane; a colour, if given, goes inside the run (see BoxPaint).
void emitPane(const float (&corners)[4][3], const float* colour)
{
    rc::begin(rc::kQuads);
    if (colour != nullptr) {
        rc::color4fv(colour);
    }
    for (const auto& c : corners) {
        rc::vertex3fv(c);
    }
    rc::end();
}

} // namespace

void drawShadedBox(float x, float y, float z, float sx, float sy, float sz, const float* colour)
{
    emitShadedBox(boxCorners(x, y, z, sx, sy, sz), colour, kStandardShades);
}

void drawOpenBox(float x, float y, float z, float sx, float sy, float sz, const float* colour)
{
    BoxPaint paint;
    paint.colour = colour;
    // Open means without a bottom: the walls and a top in the full colour.
    emitBox(boxCorners(x, y, z, sx, sy, sz), paint, kWalls | kTop, 1.0f);
}

void drawWalls(float x, float y, float z, float sx, float sy, float sz, const float* colour)
{
    BoxPaint paint;
    paint.colour = colour;
    emitBox(boxCorners(x, y, z, sx, sy, sz), paint, kWalls, 1.0f);
}

void drawTexturedWalls(float x, float y, float z, float sx, float sy, float sz, const float* colour)
{
    BoxPaint paint;
    paint.colour = colour;
    paint.textured = true;
    emitBox(boxCorners(x, y, z, sx, sy, sz), paint, kWalls, 1.0f);
}

void drawFlatBox(float x, float y, float z, float sx, float sy, float sz, const float* colour)
{
    emitPlainBox(boxCorners(x, y, z, sx, sy, sz), colour);
}

void drawPlainBox(float x, float y, float z, float sx, float sy, float sz)
{
    emitPlainBox(boxCorners(x, y, z, sx, sy, sz));
}

// Unlike the solid boxes, this needs a colour that is not null.
void drawRoofAndBack(float x, float y, float z, float sx, float sy, float sz, const float* colour)
{
    const Corners k = boxCorners(x, y, z, sx, sy, sz);
    rc::begin(rc::kQuadStrip);
    rc::color4fv(colour);
    // The strip 0 3 7 4 6 5 makes two quads: the top (0 3 4 7), then the back (7 4 5 6). Half
    // shade is set before the last two corners, so flat shading darkens the back alone.
    vertex(k.c[0]);
    vertex(k.c[3]);
    vertex(k.c[7]);
    vertex(k.c[4]);
    setShade(colour, 0.5f);
    vertex(k.c[6]);
    vertex(k.c[5]);
    rc::end();
}

void drawDentedBox(int variant, const float* colour, float x, float y, float z, float sx, float sy,
                   float sz)
{
    // Variant 0 takes the first template, and every other value the second, so no variant can
    // index past the table.
    const CornerTemplate& t = kDentedTemplates[variant == 0 ? 0 : 1];
    emitShadedBox(templateCorners(t, x, y, z, sx, sy, sz), colour, kDentedShades);
}

void makeitPyr(int type, const float* colour, float x, float y, float z, float sx, float sy, float sz)
{
    // A type outside 1 to 13 is reported and draws nothing; the check must come before the table
    // is indexed.
    if (type < 1 || type > 13) {
        reportError("Bogus Pyramid Type! (makeitPyr)");
        return;
    }
    // Has to be caught before the table lookup: the entry for 12 is all zeros, which would shrink
    // the shape to a single point.
    if (type == 12) {
        drawOpenPyramid(colour, x, y, z, sx, sy, sz);
        return;
    }
    drawCornerShape(kPyramidTemplates[type], colour, x, y, z, sx, sy, sz);
}

void drawCornerShape(const CornerTemplate& corners, const float* colour, float x, float y, float z,
                     float sx, float sy, float sz)
{
    emitShadedBox(templateCorners(corners, x, y, z, sx, sy, sz), colour, kStandardShades);
}

void drawCornerWalls(const CornerTemplate& corners, const float* colour, float x, float y, float z,
                     float sx, float sy, float sz)
{
    BoxPaint paint;
    paint.colour = colour;
    emitBox(templateCorners(corners, x, y, z, sx, sy, sz), paint, kWalls, 1.0f);
}

void drawSpinningBox(float sx, float sy, float sz, float angle, const float* colour)
{
    emitShadedBox(spinningCorners(sx, sy, sz, angle), colour, kStandardShades);
}

void drawSpinningFlatBox(float sx, float sy, float sz, float angle, const float* colour)
{
    emitPlainBox(spinningCorners(sx, sy, sz, angle), colour);
}

// Draws a cylinder of radius 1 about the axis x = 1, z = 1, from y = -1 to 1, so it covers 0 to 2
// in x and z. The bottom cap is always part of it, the top cap only if withTop is not 0. The shade
// model is left as the caller set it.
void drawCylinder(const float* sideColour, const float* capColour, int withTop, DetailLevel detail)
{
    // Must precede the disable below, so that the caller's culling comes back on each way out,
    // including the return for an unhandled detail level.
    const CullAndShadeGuard guard;
    rc::disable(rc::kCullFace);

    int segments = 0;
    if (detail >= DetailLevel::vector && detail <= DetailLevel::medium) {
        segments = 12;
    } else if (detail == DetailLevel::high) {
        segments = 20;
    } else {
        return;
    }
    // Level of detail: the unit cylinder about (1, 0, 1) lies in a sphere of
    // radius sqrt(2) there.
    static constexpr float kCylinderCentre[3] = {1.0f, 0.0f, 1.0f};
    // Measured under the matrix in force now, so the caller's scaling and placing must be done
    // before the call.
    segments = lodSegments(LodShape::kCylinder, currentScreenRadius(kCylinderCentre, 1.4142f), segments);
    const bool plain = detail == DetailLevel::vector;

    // Angle 0 is the point nearest +z, at (1, 2) in x and z; a quarter turn on lies (0, 1),
    // towards -x.
    auto ringX = [](float a) { return 1.0f - std::sin(a); };
    auto ringZ = [](float a) { return 1.0f + std::cos(a); };
    auto sideShade = [&](float a) {
        // Lightens the side facing +z and darkens the one facing away: a channel of 0.7 becomes
        // 1.2, capped to 1, at angle 0 and 0.2 at half a turn.
        const float lift = 0.5f * std::cos(a);
        rc::color4f(clampUp(sideColour[0] + lift), clampUp(sideColour[1] + lift),
                  clampUp(sideColour[2] + lift), sideColour[3]);
    };

    // On the plain path this one colour serves the caps as well, and capColour is not read.
    if (plain) {
        rc::color4fv(sideColour);
    }
    rc::begin(rc::kQuads);
    for (int i = 0; i < segments; ++i) {
        const float a0 = static_cast<float>(i) * kTwoPi / static_cast<float>(segments);
        const float a1 = static_cast<float>(i + 1) * kTwoPi / static_cast<float>(segments);
        if (!plain) {
            sideShade(a0);
        }
        rc::vertex3f(ringX(a0), -1.0f, ringZ(a0));
        rc::vertex3f(ringX(a0), 1.0f, ringZ(a0));
        if (!plain) {
            sideShade(a1);
        }
        rc::vertex3f(ringX(a1), 1.0f, ringZ(a1));
        rc::vertex3f(ringX(a1), -1.0f, ringZ(a1));
    }
    rc::end();

    if (!plain) {
        rc::color4fv(capColour);
    }
    rc::begin(rc::kTriangles);
    for (int i = 0; i < segments; ++i) {
        const float a0 = static_cast<float>(i) * kTwoPi / static_cast<float>(segments);
        const float a1 = static_cast<float>(i + 1) * kTwoPi / static_cast<float>(segments);
        // Top and bottom triangles alternate in one run. They are wound in opposite directions, so
        // each cap faces outwards.
        if (withTop) {
            rc::vertex3f(1.0f, 1.0f, 1.0f);
            rc::vertex3f(ringX(a1), 1.0f, ringZ(a1));
            rc::vertex3f(ringX(a0), 1.0f, ringZ(a0));
        }
        rc::vertex3f(1.0f, -1.0f, 1.0f);
        rc::vertex3f(ringX(a0), -1.0f, ringZ(a0));
        rc::vertex3f(ringX(a1), -1.0f, ringZ(a1));
    }
    rc::end();
}

// Stands where drawCylinder's shape does, with radius 1 at the bottom and a sixth at the top. It
// always uses 20 segments, and its colours are read as three floats without alpha.
void drawTaperedCylinder(const float* sideRgb, const float* capRgb, int withTop)
{
    const CullAndShadeGuard guard;
    // The side colour changes from edge to edge of each quad, and only smooth shading blends it;
    // flat shading would show facets. The guard above restores the caller's model.
    rc::shadeModel(rc::kSmooth);
    rc::disable(rc::kCullFace);

    constexpr int kSegments = 20;
    constexpr float kTopRadius = 1.0f / 6.0f;
    auto shade = [&](float a) {
        // A gentler version of the shading in drawCylinder: a channel of 0.5 runs from 0.6 at the
        // +z side to 0.4 at the far side.
        const float lift = 0.1f * std::cos(a);
        rc::color3f(clampUp(sideRgb[0] + lift), clampUp(sideRgb[1] + lift), clampUp(sideRgb[2] + lift));
    };
    auto angle = [](int i) { return static_cast<float>(i) * kTwoPi / static_cast<float>(kSegments); };

    rc::begin(rc::kQuads);
    for (int i = 0; i < kSegments; ++i) {
        const float a0 = angle(i);
        const float a1 = angle(i + 1);
        shade(a0);
        rc::vertex3f(1.0f - std::sin(a0), -1.0f, 1.0f + std::cos(a0));
        rc::vertex3f(1.0f - std::sin(a0) * kTopRadius, 1.0f, 1.0f + std::cos(a0) * kTopRadius);
        shade(a1);
        rc::vertex3f(1.0f - std::sin(a1) * kTopRadius, 1.0f, 1.0f + std::cos(a1) * kTopRadius);
        rc::vertex3f(1.0f - std::sin(a1), -1.0f, 1.0f + std::cos(a1));
    }
    rc::end();

    rc::color3fv(capRgb);
    rc::begin(rc::kTriangles);
    for (int i = 0; i < kSegments; ++i) {
        const float a0 = angle(i);
        const float a1 = angle(i + 1);
        if (withTop) {
            rc::vertex3f(1.0f, 1.0f, 1.0f);
            rc::vertex3f(1.0f - std::sin(a1) * kTopRadius, 1.0f, 1.0f + std::cos(a1) * kTopRadius);
            rc::vertex3f(1.0f - std::sin(a0) * kTopRadius, 1.0f, 1.0f + std::cos(a0) * kTopRadius);
        }
        rc::vertex3f(1.0f, -1.0f, 1.0f);
        rc::vertex3f(1.0f - std::sin(a0), -1.0f, 1.0f + std::cos(a0));
        rc::vertex3f(1.0f - std::sin(a1), -1.0f, 1.0f + std::cos(a1));
    }
    rc::end();
}

// Takes four floats: the centre, then the radius. It sets no colour, so the current one applies.
void drawSphere(const float* sphere, int resolution)
{
    const float radius = sphere[3];
    if (resolution <= 0) {
        // Resolution 0 or less draws a cube instead, with half edges of two thirds of the radius:
        // radius 0.3 gives a cube 0.4 wide.
        const float half = radius * (2.0f / 3.0f);
        drawPlainBox(sphere[0], sphere[1], sphere[2], half, half, half);
        return;
    }
    // Level of detail: as many slices as its size on the screen shows.
    const int full = 3 * resolution;
    // Measured before the translation below, because the centre is given in the coordinates of the
    // matrix in force here; afterwards it would count twice. Resolution 4, for example, asks for
    // 12 slices.
    const int slices = lodSegments(LodShape::kSphere, currentScreenRadius(sphere, radius), full);
    rc::pushMatrix();
    rc::translatef(sphere[0], sphere[1], sphere[2]);
    rc::sphere(radius, slices, sphereStacks(slices, full, full));
    rc::popMatrix();
}

void drawShadow(float x, float z, float sx, float sz)
{
    drawColouredShadow(x, z, sx, sz, nullptr);
}

void drawColouredShadow(float x, float z, float sx, float sz, const float* colour)
{
    // A little above the ground plane at y = -1, so the shadow does not fight with the ground for
    // the same depth.
    constexpr float kShadowY = -0.997f;
    rc::begin(rc::kQuads);
    if (colour != nullptr) {
        rc::color4fv(colour);
    }
    // Wound counter-clockwise seen from above, so the quad survives back-face culling for a viewer
    // over the ground.
    rc::vertex3f(x + sx, kShadowY, z + sz);
    rc::vertex3f(x + sx, kShadowY, z - sz);
    rc::vertex3f(x - sx, kShadowY, z - sz);
    rc::vertex3f(x - sx, kShadowY, z + sz);
    rc::end();
}

void drawPaneFront(float x, float y, float z, float sx, float sy)
{
    drawPaneFront(x, y, z, sx, sy, nullptr);
}

void drawPaneBack(float x, float y, float z, float sx, float sy)
{
    drawPaneBack(x, y, z, sx, sy, nullptr);
}

void drawPaneRight(float x, float y, float z, float sy, float sz)
{
    drawPaneRight(x, y, z, sy, sz, nullptr);
}

void drawPaneLeft(float x, float y, float z, float sy, float sz)
{
    drawPaneLeft(x, y, z, sy, sz, nullptr);
}

// The four panes are single quads that differ in the way they face: front to +z, back to -z, right
// to +x and left to -x. The corner order sets this, so with culling on a pane is seen from that
// side only.
void drawPaneFront(float x, float y, float z, float sx, float sy, const float* colour)
{
    const float corners[4][3] = {
        {x + sx, y - sy, z}, {x + sx, y + sy, z}, {x - sx, y + sy, z}, {x - sx, y - sy, z}};
    emitPane(corners, colour);
}

void drawPaneBack(float x, float y, float z, float sx, float sy, const float* colour)
{
    const float corners[4][3] = {
        {x - sx, y - sy, z}, {x - sx, y + sy, z}, {x + sx, y + sy, z}, {x + sx, y - sy, z}};
    emitPane(corners, colour);
}

void drawPaneRight(float x, float y, float z, float sy, float sz, const float* colour)
{
    const float corners[4][3] = {
        {x, y + sy, z - sz}, {x, y + sy, z + sz}, {x, y - sy, z + sz}, {x, y - sy, z - sz}};
    emitPane(corners, colour);
}

void drawPaneLeft(float x, float y, float z, float sy, float sz, const float* colour)
{
    const float corners[4][3] = {
        {x, y - sy, z - sz}, {x, y - sy, z + sz}, {x, y + sy, z + sz}, {x, y + sy, z - sz}};
    emitPane(corners, colour);
}

// Takes a snapshot of projection times model-view. The boxes tested later must be in the
// coordinates of the model-view matrix in force at construction; later matrix changes are not
// seen.
ViewVolume::ViewVolume()
{
    const rc::Matrix modelView = rc::modelViewMatrix();
    const rc::Matrix projection = rc::projectionMatrix();
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                // Both matrices are stored column by column, so element (row, column) sits at
                // column * 4 + row. The sum is kept in double to add little rounding of its own.
                sum += projection[k * 4 + row] * modelView[column * 4 + k];
            }
            clip_[column * 4 + row] = sum;
        }
    }
}

// True means the box is certainly out of view. False promises nothing: a box that passes a corner
// of the volume diagonally may lie outside without being wholly beyond any single plane.
bool ViewVolume::excludes(float x0, float y0, float z0, float x1, float y1, float z1) const
{
    // Clip coordinates are linear in the object's, so a box all of whose
    // corners lie beyond one plane of the volume lies beyond it whole. The
    // margin keeps a corner that GL's float arithmetic might see a hair
    // inside from counting as outside.
    constexpr double kMargin = 1e-3;
    // One flag per plane, a lower and an upper one for each axis. Each starts true and is cleared
    // by the first corner that is not beyond its plane.
    bool beyond[6] = {true, true, true, true, true, true};
    for (int k = 0; k < 8; ++k) {
        // The three bits of k choose between the two ends on each axis: k = 5 takes x1, y0, z1.
        // All eight combinations occur, so the ends may be given in either order.
        const double p[3] = {(k & 1) ? x1 : x0, (k & 2) ? y1 : y0, (k & 4) ? z1 : z0};
        double c[4];
        for (int row = 0; row < 4; ++row) {
            c[row] = clip_[row] * p[0] + clip_[4 + row] * p[1] + clip_[8 + row] * p[2] + clip_[12 + row];
        }
        for (int axis = 0; axis < 3; ++axis) {
            // The margin grows with the coordinates: for c = -10.005 and w = 10 it is about 0.02,
            // so the corner still counts as inside, while c = -10.05 counts as beyond.
            const double slack = kMargin * (std::fabs(c[axis]) + std::fabs(c[3]));
            // Written as a negated comparison so that a NaN clears the flag too, and a box with
            // unusable coordinates is kept rather than excluded.
            if (!(c[axis] < -c[3] - slack)) {
                beyond[2 * axis] = false;
            }
            if (!(c[axis] > c[3] + slack)) {
                beyond[2 * axis + 1] = false;
            }
        }
    }
    return std::any_of(std::begin(beyond), std::end(beyond), [](bool b) { return b; });
}

// Draws a box without top and back. Mode -1 gives the front alone in opaque light grey, and the
// side switches are then ignored; other modes give the chosen sides in white, the bottom, and a
// black front with alpha 0.7.
void drawMarkedBox(float x, float y, float z, float sx, float sy, float sz, int mode, int withLeft,
                   int withRight)
{
    const Corners k = boxCorners(x, y, z, sx, sy, sz);
    const auto& c = k.c;
    auto quad = [&](int a, int b, int d, int e) {
        vertex(c[a]);
        vertex(c[b]);
        vertex(c[d]);
        vertex(c[e]);
    };
    rc::begin(rc::kQuads);
    if (mode != -1) {
        rc::color3f(1.0f, 1.0f, 1.0f);
        if (withRight) {
            quad(3, 2, 5, 4);
        }
        if (withLeft) {
            quad(7, 6, 1, 0);
        }
        // Only a mode above 0 greys the bottom; otherwise it keeps the white of the sides.
        if (mode > 0) {
            rc::color3f(0.7f, 0.7f, 0.7f);
        }
        quad(6, 5, 2, 1);
    }
    if (mode == -1) {
        rc::color4f(0.7f, 0.7f, 0.7f, 1.0f);
    } else {
        rc::color4f(0.0f, 0.0f, 0.0f, 0.7f);
    }
    // The front comes last, so where blending is on its alpha mixes with what was drawn before it.
    quad(0, 1, 2, 3);
    rc::end();
}

} // namespace stompwick
