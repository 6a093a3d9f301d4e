/*
 * Turns immediate-mode calls into indexed draws in the recorder's target list. begin opens a run,
 * vertex3f stores each point in eye space with the colour and texture coordinates of that moment,
 * and end passes the run to finishRun. Filled, smooth polygons share the run's vertices through
 * emitSharedRun; other polygons and lines are emitted one by one. Room comes from reserve, which
 * extends the last draw while the state stays equal. Calls that change something are first offered
 * to compilingOp, and when it takes them for a mesh being compiled, the current state is left
 * alone.
 */
#include "render/immediate.h"

#include <cmath>
#include <cstring>

#include "render/recorder.h"

namespace stompwick::rc {

namespace detail {

namespace {

// Gives the place of the current projection in the target list, storing the matrix if it differs
// from the last one stored. When a change has been undone by the next draw, nothing is added and
// the index stays the same, so the draws on either side can still merge.
int projectionForDraw()
{
    Recorder& r = rec();
    if (r.projectionDirty || r.target->projections.empty()) {
        const Matrix& p = r.projection.back();
        if (r.target->projections.empty() || r.target->projections.back() != p) {
            r.target->projections.push_back(p);
        }
        r.projectionIndex = static_cast<int>(r.target->projections.size()) - 1;
        r.projectionDirty = false;
    }
    return r.projectionIndex;
}

} // namespace

DrawState stateFor(Topology topology)
{
    const State& s = rec().state;
    DrawState d;
    d.topology = topology;
    d.blend = s.blend;
    d.depthTest = s.depthTest;
    // What cannot matter to a topology gets a fixed value here and below. Otherwise a new line
    // width, for instance, would keep two triangle draws from merging.
    d.cull = topology == Topology::kTriangles && s.cull;
    // Texture ids run from 1 to the table's size. An id outside it, or texturing switched off,
    // gives 0, an untextured draw.
    d.texture = s.texturing && s.texture != 0 && s.texture <= rec().textureTable.size() ? s.texture : 0;
    d.lineWidth = topology == Topology::kLines ? s.lineWidth : 0.0f;
    d.pointSize = topology == Topology::kPoints ? s.pointSize : 0.0f;
    d.projection = projectionForDraw();
    return d;
}

// Opens (or continues) the draw for `state` with room for n vertices and
// k indices.
Space reserve(const DrawState& state, std::size_t n, std::size_t k)
{
    DrawList& list = *rec().target;
    const auto base = static_cast<std::uint32_t>(list.vertices.size());
    const auto at = static_cast<std::uint32_t>(list.indices.size());
    // Growing the arrays may move them, so pointers from an earlier reserve are void from here on.
    // Callers fill their room before asking for more.
    list.vertices.resize(base + n);
    list.indices.resize(at + k);
    bool merged = false;
    if (!list.commands.empty()) {
        DrawCommand& last = list.commands.back();
        // Merging needs the same state and adjoining indices. A last draw with first 0 and count 6
        // takes 3 more when the index array held 6, and ends with count 9. A viewport or mesh
        // command in between is then the last command and prevents it, which keeps the drawing
        // order.
        if (last.kind == CommandKind::kDraw && last.state == state && last.first + last.count == at) {
            last.count += static_cast<std::uint32_t>(k);
            merged = true;
        }
    }
    if (!merged) {
        DrawCommand c;
        c.kind = CommandKind::kDraw;
        c.state = state;
        c.first = at;
        c.count = static_cast<std::uint32_t>(k);
        list.commands.push_back(c);
    }
    // Indices count from the start of the list's vertices, not of the draw, so callers add base to
    // theirs.
    return {list.vertices.data() + base, list.indices.data() + at, base};
}

void saveAttrib(unsigned bits)
{
    // The whole state is saved; the bits matter at the restore, which picks the groups to bring
    // back.
    rec().attribStack.push_back({bits, rec().state});
}

void restoreAttrib()
{
    Recorder& r = rec();
    if (r.attribStack.empty()) {
        misuse("Attribute stack underflow");
        return;
    }
    const SavedAttrib saved = r.attribStack.back();
    r.attribStack.pop_back();
    State& s = r.state;
    const State& o = saved.state;
    const unsigned b = saved.bits;
    if (b & kCurrentBit) {
        std::memcpy(s.colour, o.colour, sizeof s.colour);
        std::memcpy(s.uv, o.uv, sizeof s.uv);
    }
    // Some switches belong to two groups, as in GL, and either bit restores them.
    if (b & (kPolygonBit | kEnableBit)) {
        s.cull = o.cull;
    }
    if (b & kPolygonBit) {
        s.polygon = o.polygon;
    }
    if (b & kLightingBit) {
        s.shade = o.shade;
    }
    if (b & (kEnableBit | kDepthBufferBit)) {
        s.depthTest = o.depthTest;
    }
    if (b & (kEnableBit | kColourBufferBit)) {
        s.blend = o.blend;
        s.dither = o.dither;
    }
    if (b & kEnableBit) {
        s.texturing = o.texturing;
        s.fog = o.fog;
    }
    if (b & kLineBit) {
        s.lineWidth = o.lineWidth;
    }
    if (b & kPointBit) {
        s.pointSize = o.pointSize;
    }
    if (b & kListBit) {
        s.listBase = o.listBase;
    }
    if (b & kTextureBit) {
        s.texture = o.texture;
    }
}

void setCap(Cap cap, bool on)
{
    State& s = rec().state;
    switch (cap) {
    case kScissorTest:
        // The scissor switch takes effect through a command in the list, unlike the switches
        // below, which travel with each draw. Setting it to what it already is records nothing.
        if (rec().scissorOn != on) {
            rec().scissorOn = on;
            emitScissor();
        }
        break;
    case kBlend:
        s.blend = on;
        break;
    case kDepthTest:
        s.depthTest = on;
        break;
    case kCullFace:
        s.cull = on;
        break;
    case kTexture2D:
        s.texturing = on;
        break;
    case kFog:
        s.fog = on;
        break;
    case kDither:
        s.dither = on;
        break;
    }
}

} // namespace detail

using namespace detail;

namespace {

void withColour(DrawVertex& v, const DrawVertex& from)
{
    v.r = from.r;
    v.g = from.g;
    v.b = from.b;
    v.a = from.a;
}

// How the polygon (its vertices in eye space) faces in window space: 1 to
// the eye, -1 away from it, 0 edge-on (a wall seen from straight above has
// no area), by the sign of its area.
int facing(const DrawVertex* const* corners, int n)
{
    const Matrix& p = rec().projection.back();
    const std::array<int, 4>& vp = rec().viewportBox;
    double area = 0.0;
    double windowArea = 0.0;
    bool allInFront = true;
    double previous[2] = {0, 0};
    double first[2] = {0, 0};
    for (int k = 0; k < n; ++k) {
        const DrawVertex& v = *corners[k];
        const double w = p[3] * v.x + p[7] * v.y + p[11] * v.z + p[15];
        // A corner level with or behind the eye has no window position, so the whole polygon goes
        // to the test further down. The negated comparison also catches NaN.
        if (!(w > 0.0)) {
            allInFront = false;
            break;
        }
        // Scaled by half the viewport, so the area comes out in pixels. The viewport's offset is
        // left out because moving a polygon does not change its area.
        const double x = (p[0] * v.x + p[4] * v.y + p[8] * v.z + p[12]) / w * vp[2] * 0.5;
        const double y = (p[1] * v.x + p[5] * v.y + p[9] * v.z + p[13]) / w * vp[3] * 0.5;
        if (k == 0) {
            first[0] = x;
            first[1] = y;
        } else {
            // Adds up cross products of neighbouring corners, which gives twice the signed area.
            // Corners at (0, 0), (2, 0) and (2, 2) give 0 + 4 and a closing 0: 4, facing the eye.
            windowArea += previous[0] * y - previous[1] * x;
        }
        previous[0] = x;
        previous[1] = y;
    }
    if (allInFront) {
        windowArea += previous[0] * first[1] - previous[1] * first[0];
        // The margin makes a sliver that is edge-on but for rounding count as having no area.
        return windowArea > 1e-3 ? 1 : windowArea < -1e-3 ? -1 : 0;
    }
    // Without dividing by w, the sign of the determinant of x, y and w still tells the facing of a
    // triangle that reaches behind the eye. The polygon is taken as a fan from its first corner
    // and the determinants are summed.
    double clip[3][3];
    auto toClip = [&](const DrawVertex& v, double* out) {
        out[0] = p[0] * v.x + p[4] * v.y + p[8] * v.z + p[12];
        out[1] = p[1] * v.x + p[5] * v.y + p[9] * v.z + p[13];
        out[2] = p[3] * v.x + p[7] * v.y + p[11] * v.z + p[15];
    };
    toClip(*corners[0], clip[0]);
    for (int k = 1; k + 1 < n; ++k) {
        toClip(*corners[k], clip[1]);
        toClip(*corners[k + 1], clip[2]);
        const double(&a)[3] = clip[0];
        const double(&b)[3] = clip[1];
        const double(&c)[3] = clip[2];
        area += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                a[2] * (b[0] * c[1] - b[1] * c[0]);
    }
    return area > 0.0 ? 1 : area < 0.0 ? -1 : 0;
}

// One polygon of a run (corners in order, the provoking vertex for flat
// shading), drawn as the polygon mode says.
void emitPolygon(const DrawVertex* const* corners, int n, const DrawVertex& provoking)
{
    // A point or a line has no inside, and 3 * (n - 2) below would not be a usable index count.
    if (n < 3) {
        return;
    }
    const State& s = rec().state;
    const bool flat = s.shade == kFlat;
    if (s.polygon == kFill) {
        const Space out = reserve(stateFor(Topology::kTriangles), static_cast<std::size_t>(n),
                                  static_cast<std::size_t>(3 * (n - 2)));
        for (int k = 0; k < n; ++k) {
            out.vertices[k] = *corners[k];
            // Flat shading is done by giving the corners the provoking vertex's colour.
            // Neighbouring polygons may need different colours at the same corner, so vertices are
            // not shared on this path.
            if (flat) {
                withColour(out.vertices[k], provoking);
            }
        }
        std::uint32_t* index = out.indices;
        // A fan from the first corner: a quad has 4 vertices and the 6 indices 0 1 2 0 2 3. Back
        // faces are not sorted out here, since the draw's cull flag covers filled triangles.
        for (int k = 1; k + 1 < n; ++k) {
            *index++ = out.base;
            *index++ = out.base + static_cast<std::uint32_t>(k);
            *index++ = out.base + static_cast<std::uint32_t>(k + 1);
        }
        return;
    }
    // Outlines and corners come only from polygons with an area, and from
    // front faces only when culling is on.
    const int face = facing(corners, n);
    // Has to be decided here, because the result is lines or points, which have no facing, and
    // stateFor turns culling off for them.
    if (face == 0 || (s.cull && face < 0)) {
        return;
    }
    const bool lines = s.polygon == kLine;
    const Space out = reserve(stateFor(lines ? Topology::kLines : Topology::kPoints), static_cast<std::size_t>(n),
                              static_cast<std::size_t>(lines ? 2 * n : n));
    for (int k = 0; k < n; ++k) {
        out.vertices[k] = *corners[k];
        if (flat) {
            withColour(out.vertices[k], provoking);
        }
        if (lines) {
            out.indices[2 * k] = out.base + static_cast<std::uint32_t>(k);
            // The remainder closes the outline: with four corners the pairs are 0-1, 1-2, 2-3 and
            // 3-0.
            out.indices[2 * k + 1] = out.base + static_cast<std::uint32_t>((k + 1) % n);
        } else {
            out.indices[k] = out.base + static_cast<std::uint32_t>(k);
        }
    }
}

void emitSegment(const DrawVertex& a, const DrawVertex& b, const DrawVertex& provoking)
{
    const Space out = reserve(stateFor(Topology::kLines), 2, 2);
    out.vertices[0] = a;
    out.vertices[1] = b;
    if (rec().state.shade == kFlat) {
        withColour(out.vertices[0], provoking);
        withColour(out.vertices[1], provoking);
    }
    out.indices[0] = out.base;
    out.indices[1] = out.base + 1;
}

// A whole run of filled polygons under smooth shading shares its vertices:
// each polygon is a fan of indices into them.
bool emitSharedRun(const std::vector<DrawVertex>& v, Prim prim)
{
    // Returns false for points and lines, which finishRun then draws its own way.
    const int n = static_cast<int>(v.size());
    int polygons = 0;
    int corners = 0;
    switch (prim) {
    case kTriangles:
        // Division drops an unfinished polygon at the end. Seven vertices make two triangles with
        // six indices; the seventh is copied but no index names it.
        polygons = n / 3;
        corners = 3;
        break;
    case kTriangleStrip:
    case kTriangleFan:
        polygons = n >= 3 ? n - 2 : 0;
        corners = 3;
        break;
    case kQuads:
        polygons = n / 4;
        corners = 4;
        break;
    case kQuadStrip:
        // The first quad takes four vertices and each further one two more: six vertices give 2
        // quads, and so do seven.
        polygons = n >= 4 ? (n - 2) / 2 : 0;
        corners = 4;
        break;
    case kPolygon:
        polygons = n >= 3 ? 1 : 0;
        corners = n;
        break;
    default:
        return false;
    }
    // Too few vertices still counts as handled, so that finishRun does not go over the run again;
    // reserve is not reached, which would leave an empty draw.
    if (polygons == 0) {
        return true;
    }
    const Space out = reserve(stateFor(Topology::kTriangles), static_cast<std::size_t>(n),
                              static_cast<std::size_t>(polygons * 3 * (corners - 2)));
    std::memcpy(out.vertices, v.data(), sizeof(DrawVertex) * static_cast<std::size_t>(n));
    std::uint32_t* index = out.indices;
    auto triangle = [&](int a, int b, int c) {
        *index++ = out.base + static_cast<std::uint32_t>(a);
        *index++ = out.base + static_cast<std::uint32_t>(b);
        *index++ = out.base + static_cast<std::uint32_t>(c);
    };
    for (int i = 0; i < polygons; ++i) {
        switch (prim) {
        case kTriangles:
            triangle(3 * i, 3 * i + 1, 3 * i + 2);
            break;
        case kTriangleStrip:
            if (i % 2 == 0) {
                triangle(i, i + 1, i + 2);
            } else {
                // Odd triangles of a strip swap their first two corners to keep the winding, or
                // culling would drop every second one. Triangle 1 is 2 1 3.
                triangle(i + 1, i, i + 2);
            }
            break;
        case kTriangleFan:
            triangle(0, i + 1, i + 2);
            break;
        case kQuads:
            triangle(4 * i, 4 * i + 1, 4 * i + 2);
            triangle(4 * i, 4 * i + 2, 4 * i + 3);
            break;
        case kQuadStrip:
            // The vertices come in pairs across the strip, so the outline of the first quad is 0 1
            // 3 2, split here into 0 1 3 and 0 3 2.
            triangle(2 * i, 2 * i + 1, 2 * i + 3);
            triangle(2 * i, 2 * i + 3, 2 * i + 2);
            break;
        default:
            // The run is a single polygon, drawn as a fan over its n corners.
            for (int k = 1; k + 1 < n; ++k) {
                triangle(0, k, k + 1);
            }
            break;
        }
    }
    return true;
}

void finishRun()
{
    Recorder& r = rec();
    const std::vector<DrawVertex>& v = r.run;
    const int n = static_cast<int>(v.size());
    // The order of the tests matters: emitSharedRun already writes to the list, so it may be
    // called only once fill and smooth shading are certain.
    if (r.state.polygon == kFill && r.state.shade == kSmooth && emitSharedRun(v, r.prim)) {
        return;
    }
    const DrawVertex* c[4];
    switch (r.prim) {
    case kPoints:
        // Keeps an empty run from leaving a draw without indices in the list.
        if (n > 0) {
            const Space out = reserve(stateFor(Topology::kPoints), static_cast<std::size_t>(n),
                                      static_cast<std::size_t>(n));
            std::memcpy(out.vertices, v.data(), sizeof(DrawVertex) * static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                out.indices[i] = out.base + static_cast<std::uint32_t>(i);
            }
        }
        break;
    case kLines:
        for (int i = 0; i + 1 < n; i += 2) {
            // The second end of a segment gives the flat colour, as the last vertex does for lines
            // in GL.
            emitSegment(v[i], v[i + 1], v[i + 1]);
        }
        break;
    case kLineStrip:
        for (int i = 0; i + 1 < n; ++i) {
            emitSegment(v[i], v[i + 1], v[i + 1]);
        }
        break;
    case kLineLoop:
        for (int i = 0; i + 1 < n; ++i) {
            emitSegment(v[i], v[i + 1], v[i + 1]);
        }
        if (n > 1) {
            // Closes the loop. With two vertices the line is drawn there and back; one vertex
            // draws nothing.
            emitSegment(v[n - 1], v[0], v[0]);
        }
        break;
    case kTriangles:
        for (int i = 0; i + 2 < n; i += 3) {
            c[0] = &v[i];
            c[1] = &v[i + 1];
            c[2] = &v[i + 2];
            // The last corner gives the flat colour, here and in the strips, fans and quads below.
            emitPolygon(c, 3, v[i + 2]);
        }
        break;
    case kTriangleStrip:
        for (int i = 0; i + 2 < n; ++i) {
            c[0] = &v[(i % 2 == 0) ? i : i + 1];
            c[1] = &v[(i % 2 == 0) ? i + 1 : i];
            c[2] = &v[i + 2];
            emitPolygon(c, 3, v[i + 2]);
        }
        break;
    case kTriangleFan:
        for (int i = 0; i + 2 < n; ++i) {
            c[0] = &v[0];
            c[1] = &v[i + 1];
            c[2] = &v[i + 2];
            emitPolygon(c, 3, v[i + 2]);
        }
        break;
    case kQuads:
        for (int i = 0; i + 3 < n; i += 4) {
            c[0] = &v[i];
            c[1] = &v[i + 1];
            c[2] = &v[i + 2];
            c[3] = &v[i + 3];
            emitPolygon(c, 4, v[i + 3]);
        }
        break;
    case kQuadStrip:
        for (int i = 0; i + 3 < n; i += 2) {
            c[0] = &v[i];
            // Corners 2 and 3 change places to go round the quad instead of crossing it. The
            // provoking vertex is still the last one of the pair, i + 3.
            c[1] = &v[i + 1];
            c[2] = &v[i + 3];
            c[3] = &v[i + 2];
            emitPolygon(c, 4, v[i + 3]);
        }
        break;
    case kPolygon:
        if (n >= 3) {
            // A polygon may have more corners than the four that c holds.
            std::vector<const DrawVertex*> corners(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                corners[i] = &v[i];
            }
            // Unlike the kinds above, a polygon takes its flat colour from its first vertex, as in
            // GL.
            emitPolygon(corners.data(), n, v[0]);
        }
        break;
    }
}

} // namespace

// ------------------------------------------------------------------ runs

void begin(Prim prim)
{
    if (compilingOp(OpKind::kBegin, static_cast<unsigned>(prim))) {
        return;
    }
    Recorder& r = rec();
    r.inRun = true;
    r.prim = prim;
    // Vertices of a run that was still open are discarded here, undrawn.
    r.run.clear();
}

void end()
{
    if (compilingOp(OpKind::kEnd)) {
        return;
    }
    Recorder& r = rec();
    // An end without a begin is ignored without a report, and so is a vertex outside a run.
    if (!r.inRun) {
        return;
    }
    r.inRun = false;
    finishRun();
}

void vertex3f(float x, float y, float z)
{
    if (compilingOp(OpKind::kVertex, 0, x, y, z)) {
        return;
    }
    Recorder& r = rec();
    if (!r.inRun) {
        return;
    }
    // The matrix is applied at once, so turning or moving it between two vertices affects just the
    // later ones. Elements 12 to 14 are the translation. The bottom row is not used, so the matrix
    // must be affine.
    const Matrix& m = r.modelView.back();
    const State& s = r.state;
    r.run.push_back(DrawVertex{m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
                               m[2] * x + m[6] * y + m[10] * z + m[14], s.colour[0], s.colour[1], s.colour[2],
                               s.colour[3], s.uv[0], s.uv[1]});
}

void color4f(float r, float g, float b, float a)
{
    if (compilingOp(OpKind::kColour, 0, r, g, b, a)) {
        return;
    }
    // GL keeps colours clamped to [0, 1].
    float* c = rec().state.colour;
    // 1.5 becomes 1 and -0.2 becomes 0. Taking the maximum first also turns NaN into 0, since fmax
    // returns its other argument.
    c[0] = std::fmin(std::fmax(r, 0.0f), 1.0f);
    c[1] = std::fmin(std::fmax(g, 0.0f), 1.0f);
    c[2] = std::fmin(std::fmax(b, 0.0f), 1.0f);
    c[3] = std::fmin(std::fmax(a, 0.0f), 1.0f);
}

void texCoord2f(float u, float v)
{
    if (compilingOp(OpKind::kTexCoord, 0, u, v)) {
        return;
    }
    rec().state.uv[0] = u;
    rec().state.uv[1] = v;
}

// ----------------------------------------------------------------- state

void enable(Cap cap)
{
    if (compilingOp(OpKind::kEnable, static_cast<unsigned>(cap))) {
        return;
    }
    setCap(cap, true);
}

void disable(Cap cap)
{
    if (compilingOp(OpKind::kDisable, static_cast<unsigned>(cap))) {
        return;
    }
    setCap(cap, false);
}

// Answers from the current state. A switch that went into a mesh being compiled does not show
// here, and the same holds for the other queries below.
bool isEnabled(Cap cap)
{
    const State& s = rec().state;
    switch (cap) {
    case kBlend:
        return s.blend;
    case kDepthTest:
        return s.depthTest;
    case kCullFace:
        return s.cull;
    case kTexture2D:
        return s.texturing;
    case kFog:
        return s.fog;
    case kDither:
        return s.dither;
    case kScissorTest:
        return rec().scissorOn;
    }
    return false;
}

void lineWidth(float width)
{
    if (compilingOp(OpKind::kLineWidth, 0, width)) {
        return;
    }
    // Written as a negation to refuse NaN as well as zero and less. The width set before stays in
    // force.
    if (!(width > 0.0f)) {
        misuse("invalid value: a line width must be positive");
        return;
    }
    rec().state.lineWidth = width;
}

float currentLineWidth()
{
    return rec().state.lineWidth;
}

void pointSize(float size)
{
    if (compilingOp(OpKind::kPointSize, 0, size)) {
        return;
    }
    if (!(size > 0.0f)) {
        misuse("invalid value: a point size must be positive");
        return;
    }
    rec().state.pointSize = size;
}

float currentPointSize()
{
    return rec().state.pointSize;
}

void shadeModel(ShadeModel model)
{
    if (compilingOp(OpKind::kShadeModel, static_cast<unsigned>(model))) {
        return;
    }
    // finishRun reads the shading and the polygon mode at end(), so a change inside a run applies
    // to the whole of it.
    rec().state.shade = model;
}

ShadeModel currentShadeModel()
{
    return rec().state.shade;
}

void polygonMode(PolygonMode mode)
{
    if (compilingOp(OpKind::kPolygonMode, static_cast<unsigned>(mode))) {
        return;
    }
    rec().state.polygon = mode;
}

PolygonMode currentPolygonMode()
{
    return rec().state.polygon;
}

void pushAttrib(unsigned bits)
{
    if (compilingOp(OpKind::kPushAttrib, bits)) {
        return;
    }
    // Pushes pair up with pops while drawing; one still open when beginList runs is reported there
    // and dropped.
    saveAttrib(bits);
}

void popAttrib()
{
    if (compilingOp(OpKind::kPopAttrib)) {
        return;
    }
    restoreAttrib();
}

} // namespace stompwick::rc
