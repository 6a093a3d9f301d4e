/*
 * Records GL-style drawing calls into lists of vertices, indices and commands rather than drawing
 * anything itself. Calls between begin and end gather a run of vertices already in eye space; end
 * cuts the run into triangles, lines or points and appends them to the current list, joined to the
 * previous draw where their states agree. While a mesh is being recorded, the calls that have an
 * operation kind are stored as operations, and calling the mesh later either replays these or
 * draws a layout worked out once. One shared recorder holds the state, the matrix stacks, the
 * meshes and the current list. A frame starts with beginList, and newMesh must be closed by
 * endMesh before its mesh is called.
 */
#include "render/record.h"

#include <cmath>
#include <cstring>

#include "game/report.h"

namespace stompwick::rc {

namespace {

// Matrices are column-major: row r of column c is element c * 4 + r, so a translation sits in
// elements 12, 13 and 14.
constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// What the attribute stack saves and restores. The matrices, viewport and scissor live outside it,
// in the recorder. Fog and dither are kept for isEnabled and the attribute stack; stateFor passes
// neither on to a draw.
struct State {
    float colour[4] = {1, 1, 1, 1};
    float uv[2] = {0, 0};
    bool blend = false;
    bool depthTest = false;
    bool cull = false;
    bool texturing = false;
    bool fog = false;
    bool dither = true;
    ShadeModel shade = kSmooth;
    PolygonMode polygon = kFill;
    float lineWidth = 1.0f;
    float pointSize = 1.0f;
    // Added to every byte given to callMeshes to get a mesh id.
    unsigned listBase = 0;
    // One more than the index in the texture table; 0 means no texture.
    unsigned texture = 0;
};

// The whole state is copied at the push; the bits decide at the pop which parts of it come back.
struct SavedAttrib {
    unsigned bits;
    State state;
};

enum class OpKind : unsigned char {
    kBegin,
    kEnd,
    kVertex,
    kColour,
    kTexCoord,
    kMatrixMode,
    kLoadIdentity,
    kMultMatrix,
    kPush,
    kPop,
    kTranslate,
    kRotate,
    kScale,
    kEnable,
    kDisable,
    kLineWidth,
    kPointSize,
    kShadeModel,
    kPolygonMode,
    kPushAttrib,
    kPopAttrib,
    kCallMesh,
    kBindTexture,
    kMarker,
};

// One recorded call. u holds an enum value, a mesh id, a texture number, attribute bits or an
// index into the mesh's matrices, and f up to four arguments in call order, so a rotation is
// degrees, x, y, z.
struct Op {
    OpKind kind;
    unsigned u;
    float f[4];
};

// A mesh laid out once for filled drawing under one shade model: its runs
// as triangles, lines and points in the mesh's own space, and what calling
// it leaves behind (the matrix it moves by, its last colour).
struct Baked {
    bool valid = false;
    struct Segment {
        Topology topology;
        std::uint32_t first, count;  // indices
    };
    std::vector<Segment> segments;
    std::vector<DrawVertex> vertices;
    std::vector<std::uint32_t> indices;
    // Where the model-view matrix ends up when the mesh starts from the identity. drawBaked
    // multiplies it onto the caller's matrix.
    Matrix after{};
    // False when the mesh leaves the caller's colour alone, in which case the colour below is NaN
    // and must not be used.
    bool setsColour = false;
    float colour[4] = {0, 0, 0, 0};
    bool setsTexCoord = false;
    float uv[2] = {0, 0};
    // Its place in the mesh store, where it can be drawn from: only when all
    // its vertices take the caller's colour or none does.
    bool storable = false;
    // storeIndex means something only while this is true; emptying the store has to clear it.
    bool stored = false;
    // True when at least one vertex takes the caller's colour. Together with storable this means
    // that they all do.
    bool instanceColour = false;
    // Some vertices take the caller's texture coordinates, which the store cannot express, so
    // drawBaked keeps such a mesh out of the store when a texture is in use.
    bool inheritsTexCoord = false;
    std::uint32_t storeIndex = 0;  // its first index in the store
};

struct Mesh {
    bool exists = false;
    std::vector<Op> ops;
    std::vector<Matrix> matrices;  // for kMultMatrix, by index u
    // Only runs, colours and model-view moves: such a mesh draws the same
    // at any matrix and state, and is laid out once.
    bool plain = false;
    bool callsMeshes = false;  // its layout holds other meshes' vertices
    // Index 0 is the flat layout and 1 the smooth one. They differ because flat shading gives each
    // polygon its own copies of its vertices.
    Baked baked[2];  // by shade model
};

struct Recorder {
    State state;
    std::vector<SavedAttrib> attribStack;
    // Neither matrix stack is ever empty: popMatrix refuses to remove the last entry, and the rest
    // of the code reads back() unchecked.
    std::vector<Matrix> modelView{kIdentity};
    std::vector<Matrix> projection{kIdentity};
    MatrixMode mode = kModelView;
    std::array<int, 4> viewportBox = {0, 0, 0, 0};
    std::array<int, 4> scissorBox = {0, 0, 0, 0};
    bool scissorOn = false;
    float clearRgba[4] = {0, 0, 0, 1};

    // True between begin and end. Vertices that come outside a run are dropped.
    bool inRun = false;
    Prim prim = kPoints;
    std::vector<DrawVertex> run;

    std::vector<Mesh> meshes{Mesh{}};  // id 0 is never a mesh
    // The id of the mesh being recorded, or 0 when calls take effect at once.
    unsigned compiling = 0;
    int callDepth = 0;
    int errors = 0;

    std::vector<TextureImage> textureTable;

    // The unit spheres drawn at frame time, as meshes: {slices, stacks, id}.
    std::vector<std::array<unsigned, 3>> unitSpheres;

    DrawList frame;
    // The list that receives commands: the frame, or the list of a ListCapture while one is alive.
    DrawList* target = &frame;
    MeshStore store;
    std::size_t storeGarbage = 0;  // vertices of meshes recorded again
    bool fromStore = false;
    bool recordingAgain = false;  // the mesh being recorded held something
    // Must be set whenever the top projection or the target list changes, since projectionIndex
    // points into the projections of one particular list.
    bool projectionDirty = true;
    int projectionIndex = 0;
};

// Never destroyed, like the backend's slot: contexts that go after main
// still reset it.
Recorder& rec()
{
    static auto* r = new Recorder();
    return *r;
}

// Counts the error for takeErrorCount as well as reporting it. The caller still has to return
// without doing the refused work.
void misuse(const char* what)
{
    ++rec().errors;
    reportError(what);
}

// Returns true when the call was stored in the mesh being recorded. The caller must then return at
// once, or the call would also act on the live state.
bool compilingOp(OpKind kind, unsigned u = 0, float a = 0, float b = 0, float c = 0, float d = 0)
{
    Recorder& r = rec();
    if (r.compiling == 0) {
        return false;
    }
    r.meshes[r.compiling].ops.push_back(Op{kind, u, {a, b, c, d}});
    return true;
}

// The reference points into a stack's vector, so it must not be kept across a push.
Matrix& top()
{
    Recorder& r = rec();
    return r.mode == kModelView ? r.modelView.back() : r.projection.back();
}

// A model-view change needs no mark, because that matrix is already applied to the vertices or
// copied into the instance by the time a draw is written.
void touched()
{
    if (rec().mode == kProjection) {
        rec().projectionDirty = true;
    }
}

// Gives a * b, which applies b to a point first and then a. With a moving x by 5 and b doubling
// it, out[0] is 2 and out[12] is 5, so x = 1 lands on 7.
Matrix multiply(const Matrix& a, const Matrix& b)
{
    Matrix out;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a[k * 4 + row] * b[column * 4 + k];
            }
            out[column * 4 + row] = sum;
        }
    }
    return out;
}

// The new matrix goes on the right, so the transform given last is the first to act on a vertex,
// as in GL.
void applyMatrix(const Matrix& m)
{
    top() = multiply(top(), m);
    touched();
}

// --------------------------------------------------------------- emitting

int projectionForDraw()
{
    Recorder& r = rec();
    // A projection is added only when it differs from the list's last one, so pushing and popping
    // back to the same matrix keeps the index and lets draws go on merging. Only the last entry is
    // compared: projections A, B, A take indices 0, 1 and 2.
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

// Fields that do not matter for the topology are set to zero or false, so that two draws differing
// only in, say, the line width behind their triangles still compare equal and merge. The state is
// read when the run ends, not when it begins.
DrawState stateFor(Topology topology)
{
    const State& s = rec().state;
    DrawState d;
    d.topology = topology;
    d.blend = s.blend;
    d.depthTest = s.depthTest;
    d.cull = topology == Topology::kTriangles && s.cull;
    // A texture counts only when texturing is on and its number lies within the table; otherwise
    // the draw is untextured.
    d.texture = s.texturing && s.texture != 0 && s.texture <= rec().textureTable.size() ? s.texture : 0;
    d.lineWidth = topology == Topology::kLines ? s.lineWidth : 0.0f;
    d.pointSize = topology == Topology::kPoints ? s.pointSize : 0.0f;
    d.projection = projectionForDraw();
    return d;
}

// Where a piece of a draw goes: its vertices, its indices, and the index of
// its first vertex in the list.
struct Space {
    DrawVertex* vertices;
    std::uint32_t* indices;
    std::uint32_t base;
};

// Opens (or continues) the draw for `state` with room for n vertices and
// k indices.
Space reserve(const DrawState& state, std::size_t n, std::size_t k)
{
    // The pointers returned are good only until the list next grows, so a caller fills its space
    // before reserving again.
    DrawList& list = *rec().target;
    const auto base = static_cast<std::uint32_t>(list.vertices.size());
    const auto at = static_cast<std::uint32_t>(list.indices.size());
    list.vertices.resize(base + n);
    list.indices.resize(at + k);
    bool merged = false;
    if (!list.commands.empty()) {
        DrawCommand& last = list.commands.back();
        // Joining needs the last command to be a draw of equal state whose indices end exactly
        // where the new ones start. With first 6, count 6 and at 12 it grows by k. A clear or
        // scissor command in between prevents the join, which keeps the order of effects.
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
    return {list.vertices.data() + base, list.indices.data() + at, base};
}

// Position and texture coordinates stay the vertex's own; flat shading replaces only the colour.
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
        // Written as a negation so that a NaN also leaves the loop. A corner at or behind the eye
        // cannot be divided by w, and the determinants further down take over.
        if (!(w > 0.0)) {
            allInFront = false;
            break;
        }
        // The viewport's origin is left out, since shifting every corner alike does not change the
        // area.
        const double x = (p[0] * v.x + p[4] * v.y + p[8] * v.z + p[12]) / w * vp[2] * 0.5;
        const double y = (p[1] * v.x + p[5] * v.y + p[9] * v.z + p[13]) / w * vp[3] * 0.5;
        if (k == 0) {
            first[0] = x;
            first[1] = y;
        } else {
            // The shoelace sum, which comes to twice the signed area. Corners (0,0), (10,0),
            // (10,10), (0,10) add 0, 100 and 100, the closing edge adds 0, and the total of 200 is
            // positive: facing the eye.
            windowArea += previous[0] * y - previous[1] * x;
        }
        previous[0] = x;
        previous[1] = y;
    }
    if (allInFront) {
        windowArea += previous[0] * first[1] - previous[1] * first[0];
        // The small threshold makes polygons that are edge-on except for rounding count as having
        // no area.
        return windowArea > 1e-3 ? 1 : windowArea < -1e-3 ? -1 : 0;
    }
    // Without dividing by w, the sign comes from the determinant of three corners' (x, y, w). When
    // every w is positive that determinant has the sign of the projected area, and it stays usable
    // when some corners lie behind the eye.
    double clip[3][3];
    auto toClip = [&](const DrawVertex& v, double* out) {
        out[0] = p[0] * v.x + p[4] * v.y + p[8] * v.z + p[12];
        out[1] = p[1] * v.x + p[5] * v.y + p[9] * v.z + p[13];
        out[2] = p[3] * v.x + p[7] * v.y + p[11] * v.z + p[15];
    };
    toClip(*corners[0], clip[0]);
    // The polygon is taken as a fan around corner 0 and the determinants are added up.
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
    // Fewer than three corners make no polygon, and the index count 3 * (n - 2) would drop to zero
    // or below.
    if (n < 3) {
        return;
    }
    const State& s = rec().state;
    const bool flat = s.shade == kFlat;
    if (s.polygon == kFill) {
        // A fan around corner 0: a quad takes 4 vertices and 6 indices, 0 1 2 and 0 2 3. Culling
        // is not decided here but travels in the draw's state.
        const Space out = reserve(stateFor(Topology::kTriangles), static_cast<std::size_t>(n),
                                  static_cast<std::size_t>(3 * (n - 2)));
        for (int k = 0; k < n; ++k) {
            out.vertices[k] = *corners[k];
            if (flat) {
                withColour(out.vertices[k], provoking);
            }
        }
        std::uint32_t* index = out.indices;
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
    // stateFor turns culling off for lines and points, so back faces have to be dropped here,
    // before they become outlines or corners.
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
            // The remainder closes the outline: a triangle gives 0 1, 1 2 and 2 0.
            out.indices[2 * k + 1] = out.base + static_cast<std::uint32_t>((k + 1) % n);
        } else {
            out.indices[k] = out.base + static_cast<std::uint32_t>(k);
        }
    }
}

// Every segment brings its own two vertices, so that under flat shading neighbouring segments of a
// strip can have different colours.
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
    // Returns true when the run has been dealt with, even if it was too short to draw anything,
    // and false for points and lines, which finishRun must then handle.
    const int n = static_cast<int>(v.size());
    int polygons = 0;
    int corners = 0;
    switch (prim) {
    case kTriangles:
        // The divisions drop leftover vertices: 7 vertices make 2 triangles or 1 quad, and as a
        // quad strip (7 - 2) / 2 = 2 quads.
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
    if (polygons == 0) {
        return true;
    }
    // Each polygon of c corners needs 3 * (c - 2) indices, so a polygon of 6 corners takes 12.
    // Leftover vertices are copied too, but no index refers to them.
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
                // Every second triangle of a strip winds the other way, so its first two corners
                // are swapped to keep all of them facing alike. Triangle 1 becomes 2, 1, 3.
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
            // The vertices of a quad strip come in pairs across it, so going round quad i visits
            // 2i, 2i + 1, 2i + 3, 2i + 2. Quad 0 gives the triangles 0 1 3 and 0 3 2.
            triangle(2 * i, 2 * i + 1, 2 * i + 3);
            triangle(2 * i, 2 * i + 3, 2 * i + 2);
            break;
        default:
            // Only kPolygon gets here, because the first switch has already returned for points
            // and lines. The whole run is one fan.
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
    // Sharing vertices works only for smooth filled polygons. Flat shading needs a colour per
    // polygon, and outlines and corners need each polygon's facing, so those go through
    // emitPolygon one at a time.
    if (r.state.polygon == kFill && r.state.shade == kSmooth && emitSharedRun(v, r.prim)) {
        return;
    }
    const DrawVertex* c[4];
    switch (r.prim) {
    case kPoints:
        // The polygon mode does not apply to points and lines; they are drawn the same whatever it
        // is.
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
            // The second vertex of a segment gives its flat colour.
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
            // The closing segment runs back to the first vertex and takes its colour. A loop of
            // two vertices therefore gives two segments, there and back.
            emitSegment(v[n - 1], v[0], v[0]);
        }
        break;
    case kTriangles:
        for (int i = 0; i + 2 < n; i += 3) {
            c[0] = &v[i];
            c[1] = &v[i + 1];
            c[2] = &v[i + 2];
            // Under flat shading GL colours triangles and quads by their last vertex.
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
            c[1] = &v[i + 1];
            // The last two are swapped from run order so that the corners go round the quad
            // instead of crossing it; the flat colour still comes from the quad's last vertex in
            // the run, v[i + 3].
            c[2] = &v[i + 3];
            c[3] = &v[i + 2];
            emitPolygon(c, 4, v[i + 3]);
        }
        break;
    case kPolygon:
        if (n >= 3) {
            std::vector<const DrawVertex*> corners(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                corners[i] = &v[i];
            }
            // A single polygon is the exception in GL: its flat colour comes from the first
            // vertex.
            emitPolygon(corners.data(), n, v[0]);
        }
        break;
    }
}

void replay(const Mesh& mesh);

// Whether the mesh holds only runs, colours and moves, counting those of
// the plain meshes it calls (a model put together from parts).
bool plainOps(const Mesh& mesh)
{
    for (const Op& op : mesh.ops) {
        switch (op.kind) {
        case OpKind::kCallMesh:
            // A call to a mesh not yet recorded counts as not plain, since what it will draw is
            // still unknown. Such a mesh is replayed, which looks up its callee at every call.
            if (op.u == 0 || op.u >= rec().meshes.size() || !rec().meshes[op.u].exists ||
                !rec().meshes[op.u].plain) {
                return false;
            }
            break;
        case OpKind::kBegin:
        case OpKind::kEnd:
        case OpKind::kVertex:
        case OpKind::kColour:
        case OpKind::kTexCoord:
        case OpKind::kPush:
        case OpKind::kPop:
        case OpKind::kTranslate:
        case OpKind::kRotate:
        case OpKind::kScale:
        case OpKind::kMultMatrix:
            break;
        default:
            // Anything else, such as a switch, an attribute push, a texture or a loaded identity,
            // reads or changes state that a layout does not carry.
            return false;
        }
    }
    return true;
}

// The colour of vertices that take the caller's: no real colour is NaN.
bool inherited(const DrawVertex& v)
{
    // This can be relied on because color4f turns a NaN argument into 0, so a NaN gets into the
    // state only through bake.
    return std::isnan(v.r);
}

// Runs the mesh once into a scratch list, starting from the identity and NaN for the colour and
// texture coordinates, then reads off what came out. The recorder is put back afterwards. The
// attribute stack needs no saving, as plain meshes hold no attribute operations, and callMesh
// makes sure that no run is open.
void bake(const Mesh& mesh, Baked& out)
{
    Recorder& r = rec();
    const State savedState = r.state;
    const std::vector<Matrix> savedModelView = r.modelView;
    const MatrixMode savedMode = r.mode;
    DrawList* const savedTarget = r.target;
    const bool savedDirty = r.projectionDirty;
    const int savedIndex = r.projectionIndex;

    DrawList scratch;
    r.target = &scratch;
    // The cached index belongs to the real target, so the scratch list has to find its own.
    r.projectionDirty = true;
    r.modelView.assign(1, kIdentity);
    r.mode = kModelView;
    r.state.polygon = kFill;
    const float nan = std::nanf("");
    // NaN marks what the mesh never set. It passes through nested meshes too, because
    // drawTransformed hands the current colour, still NaN, to their inheriting vertices.
    r.state.colour[0] = r.state.colour[1] = r.state.colour[2] = r.state.colour[3] = nan;
    r.state.uv[0] = r.state.uv[1] = nan;
    replay(mesh);

    out.vertices = std::move(scratch.vertices);
    out.indices = std::move(scratch.indices);
    out.segments.clear();
    // Only the topology and the index range are kept; the remaining state is taken from the caller
    // at each draw. Neighbouring runs of one topology were already joined by reserve.
    for (const DrawCommand& c : scratch.commands) {
        if (c.kind == CommandKind::kDraw) {
            out.segments.push_back({c.state.topology, c.first, c.count});
        }
    }
    out.after = r.modelView.back();
    // If the colour is still NaN after the replay, no colour call took effect and the caller's
    // colour must survive the mesh.
    out.setsColour = !std::isnan(r.state.colour[0]);
    std::memcpy(out.colour, r.state.colour, sizeof out.colour);
    out.setsTexCoord = !std::isnan(r.state.uv[0]);
    std::memcpy(out.uv, r.state.uv, sizeof out.uv);
    out.valid = true;
    std::size_t inheriting = 0;
    out.inheritsTexCoord = false;
    for (const DrawVertex& v : out.vertices) {
        inheriting += inherited(v) ? 1 : 0;
        out.inheritsTexCoord = out.inheritsTexCoord || std::isnan(v.u);
    }
    out.instanceColour = inheriting > 0;
    // A stored draw has one flag for the source of its colour, so a mesh with some coloured and
    // some inheriting vertices cannot be stored. With 10 vertices, 0 or 10 inheriting will do, but
    // 4 will not.
    out.storable = inheriting == 0 || inheriting == out.vertices.size();
    out.stored = false;

    r.state = savedState;
    r.modelView = savedModelView;
    r.mode = savedMode;
    r.target = savedTarget;
    r.projectionDirty = savedDirty;
    r.projectionIndex = savedIndex;
}

// Puts a laid-out mesh into the store: colours it takes from the caller
// are marked by a negative alpha, and texture coordinates it takes are 0.
void store(Baked& b)
{
    MeshStore& store = rec().store;
    const auto base = static_cast<std::uint32_t>(store.vertices.size());
    b.storeIndex = static_cast<std::uint32_t>(store.indices.size());
    // The vertices are changed as copies: the layout keeps its NaN marks, which drawTransformed
    // still needs.
    for (DrawVertex v : b.vertices) {
        if (inherited(v)) {
            v.r = v.g = v.b = 0.0f;
            v.a = -1.0f;
        }
        if (std::isnan(v.u)) {
            v.u = v.v = 0.0f;
        }
        store.vertices.push_back(v);
    }
    for (const std::uint32_t i : b.indices) {
        // Indices in a layout count from its own first vertex, so they are shifted by where that
        // vertex landed in the store.
        store.indices.push_back(base + i);
    }
    // The version goes up with each change to the store's contents, here and in emptyStore.
    ++store.version;
    b.stored = true;
}

// Leaves the meshes' stored flags alone. The caller must clear them or drop the meshes, or later
// draws would use index ranges that are gone.
void emptyStore(Recorder& r)
{
    r.store.vertices.clear();
    r.store.indices.clear();
    ++r.store.version;
    r.storeGarbage = 0;
}

// A store too full of meshes recorded since is emptied, and fills again as
// the meshes are drawn. Only between frames: the frame's draws refer to it.
void compactStore()
{
    Recorder& r = rec();
    // Emptied only when at least 65536 vertices are garbage and they make up at least half the
    // store. With 70000 garbage vertices a store of 150000 is kept, and one of 140000 is emptied.
    if (r.storeGarbage < 65536 || 2 * r.storeGarbage < r.store.vertices.size()) {
        return;
    }
    emptyStore(r);
    for (Mesh& mesh : r.meshes) {
        // The layouts themselves stay valid, so refilling the store needs no replay.
        mesh.baked[0].stored = mesh.baked[1].stored = false;
    }
}

// The mesh drawn from the store at the current matrix and colour.
void drawStored(Baked& b)
{
    // Only an instance and commands are added to the list; the vertices stay in the store, which
    // is what makes drawing a mesh many times cheap.
    Recorder& r = rec();
    if (!b.stored) {
        store(b);
    }
    DrawList& list = *r.target;
    list.meshes = &r.store;
    MeshInstance instance;
    instance.modelView = r.modelView.back();
    std::memcpy(instance.colour, r.state.colour, sizeof instance.colour);
    // All the segments share one instance, since they move together and take the same colour.
    const auto at = static_cast<std::uint32_t>(list.instances.size());
    list.instances.push_back(instance);
    for (const Baked::Segment& segment : b.segments) {
        DrawCommand c;
        c.kind = CommandKind::kMesh;
        c.state = stateFor(segment.topology);
        // Segment ranges count from the layout's first index, and storeIndex moves them to their
        // place in the store.
        c.first = b.storeIndex + segment.first;
        c.count = segment.count;
        c.instance = at;
        c.instanceCount = 1;
        c.instanceColour = b.instanceColour;
        list.commands.push_back(c);
    }
}

// The mesh's vertices moved to the current matrix, into the list.
void drawTransformed(const Baked& b)
{
    Recorder& r = rec();
    const Matrix& m = r.modelView.back();
    const State& s = r.state;
    // The vertices go in whole, once; each segment's indices follow them.
    std::uint32_t base = 0;
    for (std::size_t k = 0; k < b.segments.size(); ++k) {
        const Baked::Segment& segment = b.segments[k];
        // Only the first segment makes room for vertices. The later ones reserve none, so the base
        // they get back lies past the mesh, and the first one has to be kept. With base 10, the
        // layout's index 2 becomes 12 in every segment.
        const Space out = reserve(stateFor(segment.topology), k == 0 ? b.vertices.size() : 0, segment.count);
        if (k == 0) {
            base = out.base;
        }
        const std::uint32_t* from = b.indices.data() + segment.first;
        for (std::uint32_t i = 0; i < segment.count; ++i) {
            out.indices[i] = base + from[i];
        }
    }
    DrawVertex* out = rec().target->vertices.data() + base;
    for (std::size_t i = 0; i < b.vertices.size(); ++i) {
        const DrawVertex& v = b.vertices[i];
        DrawVertex& o = out[i];
        o.x = m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12];
        o.y = m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13];
        o.z = m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14];
        if (inherited(v)) {
            // Inside bake the current colour is itself NaN, so a part's inheriting vertices go on
            // inheriting in the model built from it.
            o.r = s.colour[0];
            o.g = s.colour[1];
            o.b = s.colour[2];
            o.a = s.colour[3];
        } else {
            o.r = v.r;
            o.g = v.g;
            o.b = v.b;
            o.a = v.a;
        }
        if (std::isnan(v.u)) {
            o.u = s.uv[0];
            o.v = s.uv[1];
        } else {
            o.u = v.u;
            o.v = v.v;
        }
    }
}

void drawBaked(Baked& b)
{
    Recorder& r = rec();
    if (!b.segments.empty()) {
        // Drawn from the store into the frame; the lists the tests and
        // tools capture hold the vertices themselves.
        if (r.fromStore && r.target == &r.frame && b.storable &&
            !(b.inheritsTexCoord && stateFor(Topology::kTriangles).texture != 0)) {
            // Inherited texture coordinates matter only when a texture will be used; without one,
            // the zeros kept in the store do no harm.
            drawStored(b);
        } else {
            drawTransformed(b);
        }
    }
    // From here on the caller is left as a replay would have left it, so a mesh that ends by
    // moving 5 along x starts the next one 5 further on. This must follow the drawing, which needs
    // the matrix, colour and texture coordinates from before the call.
    r.modelView.back() = multiply(r.modelView.back(), b.after);
    if (b.setsColour) {
        std::memcpy(r.state.colour, b.colour, sizeof b.colour);
    }
    if (b.setsTexCoord) {
        std::memcpy(r.state.uv, b.uv, sizeof b.uv);
    }
}

void saveAttrib(unsigned bits)
{
    rec().attribStack.push_back({bits, rec().state});
}

void restoreAttrib()
{
    Recorder& r = rec();
    if (r.attribStack.empty()) {
        misuse("Attribute stack underflow");
        return;
    }
    // Copied rather than referenced, because the entry is popped before its fields are used.
    const SavedAttrib saved = r.attribStack.back();
    r.attribStack.pop_back();
    State& s = r.state;
    const State& o = saved.state;
    const unsigned b = saved.bits;
    if (b & kCurrentBit) {
        std::memcpy(s.colour, o.colour, sizeof s.colour);
        std::memcpy(s.uv, o.uv, sizeof s.uv);
    }
    // Some switches belong to two groups, and either bit brings them back. Fields whose bits were
    // not asked for keep their present values.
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

// The box is sent even when the scissor is off, together with the flag that says so. The command
// also keeps draws before and after it from being merged.
void emitScissor()
{
    Recorder& r = rec();
    DrawCommand c;
    c.kind = CommandKind::kScissor;
    c.x = r.scissorBox[0];
    c.y = r.scissorBox[1];
    c.width = r.scissorBox[2];
    c.height = r.scissorBox[3];
    c.scissorOn = r.scissorOn;
    r.target->commands.push_back(c);
}

void setCap(Cap cap, bool on)
{
    State& s = rec().state;
    switch (cap) {
    case kScissorTest:
        // The scissor is the one switch that needs a command of its own, sent only when it really
        // changes. The others are picked up by stateFor at the next draw.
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

void replay(const Mesh& mesh)
{
    Recorder& r = rec();
    // The limit stops meshes that call themselves, directly or through others. A call nested more
    // than 64 deep draws nothing, and the count is taken back before returning.
    if (++r.callDepth > 64) {
        --r.callDepth;
        return;
    }
    for (const Op& op : mesh.ops) {
        switch (op.kind) {
        case OpKind::kBegin:
            // Operations go back through the public functions. These act at once here, because
            // callMesh records the call instead of replaying while a mesh is being recorded.
            begin(static_cast<Prim>(op.u));
            break;
        case OpKind::kEnd:
            end();
            break;
        case OpKind::kVertex:
            vertex3f(op.f[0], op.f[1], op.f[2]);
            break;
        case OpKind::kColour:
            color4f(op.f[0], op.f[1], op.f[2], op.f[3]);
            break;
        case OpKind::kTexCoord:
            texCoord2f(op.f[0], op.f[1]);
            break;
        case OpKind::kMatrixMode:
            matrixMode(static_cast<MatrixMode>(op.u));
            break;
        case OpKind::kLoadIdentity:
            loadIdentity();
            break;
        case OpKind::kMultMatrix:
            multMatrix(mesh.matrices[op.u]);
            break;
        case OpKind::kPush:
            pushMatrix();
            break;
        case OpKind::kPop:
            popMatrix();
            break;
        case OpKind::kTranslate:
            translatef(op.f[0], op.f[1], op.f[2]);
            break;
        case OpKind::kRotate:
            rotatef(op.f[0], op.f[1], op.f[2], op.f[3]);
            break;
        case OpKind::kScale:
            scalef(op.f[0], op.f[1], op.f[2]);
            break;
        case OpKind::kEnable:
            setCap(static_cast<Cap>(op.u), true);
            break;
        case OpKind::kDisable:
            setCap(static_cast<Cap>(op.u), false);
            break;
        case OpKind::kLineWidth:
            r.state.lineWidth = op.f[0];
            break;
        case OpKind::kPointSize:
            r.state.pointSize = op.f[0];
            break;
        case OpKind::kShadeModel:
            r.state.shade = static_cast<ShadeModel>(op.u);
            break;
        case OpKind::kPolygonMode:
            r.state.polygon = static_cast<PolygonMode>(op.u);
            break;
        case OpKind::kPushAttrib:
            saveAttrib(op.u);
            break;
        case OpKind::kPopAttrib:
            restoreAttrib();
            break;
        case OpKind::kCallMesh:
            // Nested calls go through callMesh, so the plain parts of a mesh that is not plain can
            // still be drawn from their layouts.
            callMesh(op.u);
            break;
        case OpKind::kBindTexture:
            r.state.texture = op.u;
            break;
        case OpKind::kMarker:
            marker(op.f[0]);
            break;
        }
    }
    --r.callDepth;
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
    // A begin inside an open run drops the vertices gathered so far.
    r.run.clear();
}

void end()
{
    if (compilingOp(OpKind::kEnd)) {
        return;
    }
    Recorder& r = rec();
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
    // The matrix, colour and texture coordinates are taken as they are now, so changing them
    // within a run affects only the vertices that follow.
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
    // fmax returns the other argument when one is NaN, so a NaN comes out as 0. inherited depends
    // on this.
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

// -------------------------------------------------------------- matrices

void matrixMode(MatrixMode mode)
{
    if (compilingOp(OpKind::kMatrixMode, static_cast<unsigned>(mode))) {
        return;
    }
    rec().mode = mode;
}

void loadIdentity()
{
    if (compilingOp(OpKind::kLoadIdentity)) {
        return;
    }
    top() = kIdentity;
    touched();
}

void loadMatrix(const Matrix& m)
{
    if (rec().compiling != 0) {
        // There is no operation for loading a matrix, so it is recorded as an identity followed by
        // a multiplication, which gives the same result. The identity also keeps the mesh from
        // being laid out, as it discards the caller's matrix.
        compilingOp(OpKind::kLoadIdentity);
        multMatrix(m);
        return;
    }
    top() = m;
    touched();
}

void multMatrix(const Matrix& m)
{
    Recorder& r = rec();
    if (r.compiling != 0) {
        Mesh& mesh = r.meshes[r.compiling];
        // Sixteen floats do not fit in an operation, so the matrix is kept beside them and found
        // again by its index.
        mesh.matrices.push_back(m);
        compilingOp(OpKind::kMultMatrix, static_cast<unsigned>(mesh.matrices.size() - 1));
        return;
    }
    applyMatrix(m);
}

void pushMatrix()
{
    if (compilingOp(OpKind::kPush)) {
        return;
    }
    Recorder& r = rec();
    std::vector<Matrix>& stack = r.mode == kModelView ? r.modelView : r.projection;
    // GL's stacks hold 32 model-view and 2 projection matrices at least;
    // beyond that a push is an error and changes nothing.
    if (stack.size() >= (r.mode == kModelView ? 32u : 4u)) {
        misuse("Matrix stack overflow");
        return;
    }
    // The new top equals the old one, so the projection need not be marked as changed. Counting
    // the bottom entry, 31 model-view pushes fit and the next one is refused.
    stack.push_back(stack.back());
}

void popMatrix()
{
    if (compilingOp(OpKind::kPop)) {
        return;
    }
    Recorder& r = rec();
    std::vector<Matrix>& stack = r.mode == kModelView ? r.modelView : r.projection;
    // The bottom matrix stays, so that there is always a current one to read.
    if (stack.size() <= 1) {
        misuse("Matrix stack underflow");
        return;
    }
    stack.pop_back();
    touched();
}

void translatef(float x, float y, float z)
{
    if (compilingOp(OpKind::kTranslate, 0, x, y, z)) {
        return;
    }
    // Only the last column changes.
    Matrix& m = top();
    for (int row = 0; row < 4; ++row) {
        // The same as multiplying by a translation on the right: x, y and z are scaled and turned
        // by the first three columns. Under a scale of 2, moving by x = 3 adds 6 to element 12.
        m[12 + row] += m[row] * x + m[4 + row] * y + m[8 + row] * z;
    }
    touched();
}

void rotatef(float degrees, float x, float y, float z)
{
    if (compilingOp(OpKind::kRotate, 0, degrees, x, y, z)) {
        return;
    }
    const float length = std::sqrt(x * x + y * y + z * z);
    // An axis of no length gives no direction to turn about, so the call changes nothing instead
    // of dividing by zero.
    if (length == 0.0f) {
        return;
    }
    x /= length;
    y /= length;
    z /= length;
    const float radians = degrees * 3.14159265358979323846f / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float t = 1.0f - c;
    // Written column by column. A turn of 90 degrees about z has c = 0, s = 1 and t = 1, so the
    // first column is (0, 1, 0) and the x axis turns onto the y axis.
    const Matrix r = {t * x * x + c,     t * x * y + s * z, t * x * z - s * y, 0,
                      t * x * y - s * z, t * y * y + c,     t * y * z + s * x, 0,
                      t * x * z + s * y, t * y * z - s * x, t * z * z + c,     0,
                      0,                 0,                 0,                 1};
    applyMatrix(r);
}

void scalef(float x, float y, float z)
{
    if (compilingOp(OpKind::kScale, 0, x, y, z)) {
        return;
    }
    Matrix& m = top();
    for (int row = 0; row < 4; ++row) {
        // Each factor scales one column; the translation in the last column is not touched.
        m[row] *= x;
        m[4 + row] *= y;
        m[8 + row] *= z;
    }
    touched();
}

void perspective(double fovyDegrees, double aspect, double zNear, double zFar)
{
    const double radians = fovyDegrees / 2.0 * 3.14159265358979323846 / 180.0;
    const double deltaZ = zFar - zNear;
    const double sine = std::sin(radians);
    // Each of these would end in a division by zero, so the current matrix is left as it is.
    if (deltaZ == 0.0 || sine == 0.0 || aspect == 0.0) {
        return;
    }
    const double cotangent = std::cos(radians) / sine;
    Matrix m = kIdentity;
    m[0] = static_cast<float>(cotangent / aspect);
    m[5] = static_cast<float>(cotangent);
    // These two map the near plane to -1 and the far plane to 1. With planes at 1 and 3 they are
    // -2 and -3: z = -1 gives -1 over w = 1, and z = -3 gives 3 over w = 3.
    m[10] = static_cast<float>(-(zFar + zNear) / deltaZ);
    // Makes w equal to -z, so that points in front of the eye, at negative z, have a positive w.
    // facing relies on that sign.
    m[11] = -1.0f;
    m[14] = static_cast<float>(-2.0 * zNear * zFar / deltaZ);
    m[15] = 0.0f;
    multMatrix(m);
}

void lookAt(double eyeX, double eyeY, double eyeZ, double centreX, double centreY, double centreZ, double upX,
            double upY, double upZ)
{
    auto normalise = [](double* v) {
        const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // A zero vector is left as it is, so an up vector parallel to the view gives a zero side
        // rather than NaN.
        if (l != 0.0) {
            v[0] /= l;
            v[1] /= l;
            v[2] /= l;
        }
    };
    auto cross = [](const double* a, const double* b, double* out) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    };
    double forward[3] = {centreX - eyeX, centreY - eyeY, centreZ - eyeZ};
    double up[3] = {upX, upY, upZ};
    normalise(forward);
    double side[3];
    cross(forward, up, side);
    normalise(side);
    // The given up vector need not be at right angles to the view; this replaces it with one that
    // is. Both factors are perpendicular unit vectors, so the result needs no scaling.
    cross(side, forward, up);
    Matrix m = kIdentity;
    for (int i = 0; i < 3; ++i) {
        // The three directions become the rows of the rotation, which turns the view direction
        // onto -z. From (0, 0, 5) towards the origin with y up, the rotation is the identity, and
        // the translation by -5 puts the origin at z = -5.
        m[i * 4 + 0] = static_cast<float>(side[i]);
        m[i * 4 + 1] = static_cast<float>(up[i]);
        m[i * 4 + 2] = static_cast<float>(-forward[i]);
    }
    multMatrix(m);
    if (rec().compiling != 0) {
        translatef(static_cast<float>(-eyeX), static_cast<float>(-eyeY), static_cast<float>(-eyeZ));
    } else {
        translatef(static_cast<float>(-eyeX), static_cast<float>(-eyeY), static_cast<float>(-eyeZ));
    }
}

void ortho(double left, double right, double bottom, double top, double zNear, double zFar)
{
    if (right == left || top == bottom || zFar == zNear) {
        return;
    }
    Matrix m = kIdentity;
    // Maps the box onto -1 to 1 along each axis. With left 0 and right 800 the factor is 0.0025
    // and the offset -1, so x = 0 goes to -1 and x = 800 to 1. The parameter named top hides the
    // function top() here, so the matrix is applied through multMatrix.
    m[0] = static_cast<float>(2.0 / (right - left));
    m[5] = static_cast<float>(2.0 / (top - bottom));
    m[10] = static_cast<float>(-2.0 / (zFar - zNear));
    m[12] = static_cast<float>(-(right + left) / (right - left));
    m[13] = static_cast<float>(-(top + bottom) / (top - bottom));
    m[14] = static_cast<float>(-(zFar + zNear) / (zFar - zNear));
    multMatrix(m);
}

Matrix modelViewMatrix()
{
    return rec().modelView.back();
}

// The bottom matrix is counted, so the depth is 1 when nothing has been pushed.
int modelViewDepth()
{
    return static_cast<int>(rec().modelView.size());
}

Matrix projectionMatrix()
{
    return rec().projection.back();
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

// Answers for the live state. A switch recorded into a mesh does not show here until that mesh is
// called.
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
    // Written as a negation so that a NaN is refused as well.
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
    saveAttrib(bits);
}

void popAttrib()
{
    if (compilingOp(OpKind::kPopAttrib)) {
        return;
    }
    restoreAttrib();
}

void clearColor(float r, float g, float b, float a)
{
    // Takes effect at the next clear. It has no operation kind, so it acts at once even while a
    // mesh is being recorded.
    float* c = rec().clearRgba;
    c[0] = r;
    c[1] = g;
    c[2] = b;
    c[3] = a;
}

void clear(unsigned bits)
{
    DrawCommand c;
    c.kind = CommandKind::kClear;
    c.clearColour = (bits & kColourBuffer) != 0;
    c.clearDepth = (bits & kDepthBuffer) != 0;
    // The command takes a copy of the colour, so a later clearColor does not change a clear
    // already in the list.
    std::memcpy(c.clearRgba, rec().clearRgba, sizeof c.clearRgba);
    rec().target->commands.push_back(c);
}

void viewport(int x, int y, int width, int height)
{
    Recorder& r = rec();
    // Kept for facing, which measures areas in window units, and for beginList, which sends the
    // viewport again.
    r.viewportBox = {x, y, width, height};
    DrawCommand c;
    c.kind = CommandKind::kViewport;
    c.x = x;
    c.y = y;
    c.width = width;
    c.height = height;
    r.target->commands.push_back(c);
}

// Puts a value into the command stream at this point. Draws on either side of it are not merged,
// and a mesh that holds a marker is always replayed.
void marker(float value)
{
    if (compilingOp(OpKind::kMarker, 0, value)) {
        return;
    }
    DrawCommand c;
    c.kind = CommandKind::kMarker;
    c.marker = value;
    rec().target->commands.push_back(c);
}

void scissor(int x, int y, int width, int height)
{
    rec().scissorBox = {x, y, width, height};
    // While the scissor is off the box is only remembered; setCap sends it when the test is turned
    // on.
    if (rec().scissorOn) {
        emitScissor();
    }
}

std::array<int, 4> currentViewport()
{
    return rec().viewportBox;
}

// Reading the count also resets it, so every call reports the errors since the one before.
int takeErrorCount()
{
    const int n = rec().errors;
    rec().errors = 0;
    return n;
}

// ---------------------------------------------------------------- shapes

void disk(double innerRadius, double outerRadius, int slices, int loops)
{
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
    // The last angle repeats the first one's values exactly, so the seam closes without the small
    // gap that rounding in the sine of a full turn could leave.
    sines[slices] = sines[0];
    cosines[slices] = cosines[0];
    const auto inner = static_cast<float>(innerRadius);
    const auto outer = static_cast<float>(outerRadius);
    const float delta = outer - inner;
    int finish = loops;
    if (innerRadius == 0.0) {
        // With no hole, the innermost loop is a fan around the centre, which leaves one ring fewer
        // for the strips.
        finish = loops - 1;
        begin(kTriangleFan);
        vertex3f(0.0f, 0.0f, 0.0f);
        const float radius = outer - delta * (static_cast<float>(loops - 1) / static_cast<float>(loops));
        // Angles grow clockwise seen from +z, so the fan counts down to face +z, the same way as
        // the strips below.
        for (int i = slices; i >= 0; --i) {
            vertex3f(radius * sines[i], radius * cosines[i], 0.0f);
        }
        end();
    }
    for (int j = 0; j < finish; ++j) {
        // Rings go from the outer edge inwards, so low is the larger radius. With radii 4 and 2
        // and two loops, ring 0 spans 4 to 3 and ring 1 spans 3 to 2.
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
    // The A values go round the sphere and are for a unit circle. The B values go from pole to
    // pole and already include the radius: sinB is the radius of a ring and cosB its height.
    std::vector<float> sinA, cosA, sinB, cosB;
};

// The reference points into the cache, which can move or drop entries when a new size is added, so
// it must not be held across another call.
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
        // Ring 0 is the pole at +z. With 4 stacks, ring 2 has the angle pi / 2, so it has the full
        // radius at height 0.
        k.sinB[j] = static_cast<float>(radius * std::sin(angle));
        k.cosB[j] = static_cast<float>(radius * std::cos(angle));
    }
    // The poles come to a point.
    k.sinB[0] = 0.0f;
    // The sine of pi does not come out as exactly zero in floating point, so the far pole is set
    // by hand.
    k.sinB[stacks] = 0.0f;
    // Sizes come from a handful of model constants; a caller that varies
    // them continuously must not grow this without bound.
    if (known.size() >= 64) {
        // The oldest entry goes first, however often it is used.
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

    begin(kTriangleFan);
    vertex3f(0.0f, 0.0f, r);
    // The cap at +z counts down and the one at -z counts up, so that both face outwards.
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

    // The caps cover the first and last stacks and the strips cover those in between. With 4
    // stacks there are two strips; with 2 the caps meet at ring 1 and there are none.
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
    // The runs that follow are recorded rather than drawn, because newMesh has opened a mesh.
    // Nothing else may be under recording at this point, which sphere has checked.
    const unsigned id = genMeshes(1);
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
        // The matrix is saved in a local variable and not on the stack, so a sphere still draws
        // when the stack is full.
        const Matrix saved = r.modelView.back();
        const auto k = static_cast<float>(radius);
        scalef(k, k, k);
        callMesh(mesh);
        r.modelView.back() = saved;
        return;
    }
    // Inside a mesh under recording, the runs are stored at full size as part of that mesh, which
    // keeps it free of calls to other meshes.
    sphereRuns(radius, slices, stacks);
}

// ---------------------------------------------------------------- meshes

unsigned genMeshes(int count)
{
    if (count <= 0) {
        return 0;
    }
    Recorder& r = rec();
    const auto first = static_cast<unsigned>(r.meshes.size());
    // The new ids are consecutive and do not exist as meshes until newMesh is called on them.
    // Growing the table may move it, so a reference to a mesh must not be held across this call.
    r.meshes.resize(r.meshes.size() + static_cast<std::size_t>(count));
    return first;
}

void newMesh(unsigned id)
{
    Recorder& r = rec();
    // Recordings do not nest; a refused call leaves the one in progress open.
    if (id == 0 || id >= r.meshes.size() || r.compiling != 0) {
        misuse("Cannot record a mesh here");
        return;
    }
    // The old layouts' vertices stay in the store until compactStore empties it, so they are
    // counted as garbage.
    for (const Baked& b : r.meshes[id].baked) {
        r.storeGarbage += b.stored ? b.vertices.size() : 0;
    }
    // A model laid out with this mesh's old vertices in it is laid out again.
    r.recordingAgain = r.meshes[id].exists;
    // A mesh recorded for the first time cannot be part of another's layout, because plainOps
    // rejects callers of missing meshes.
    if (r.recordingAgain) {
        for (Mesh& caller : r.meshes) {
            for (Baked& b : caller.baked) {
                // Every layout built from other meshes is dropped, without checking whether this
                // mesh is among them. The cost is some layouts made again at their next call.
                if (caller.callsMeshes && b.valid) {
                    r.storeGarbage += b.stored ? b.vertices.size() : 0;
                    b = Baked{};
                }
            }
        }
    }
    r.meshes[id] = Mesh{};
    r.meshes[id].exists = true;
    r.compiling = id;
}

void endMesh()
{
    Recorder& r = rec();
    if (r.compiling != 0) {
        Mesh& mesh = r.meshes[r.compiling];
        // The flag is still false while it is being worked out, so a mesh that calls itself is
        // found not plain and is left to the depth limit in replay.
        mesh.plain = plainOps(mesh);
        for (const Op& op : mesh.ops) {
            mesh.callsMeshes = mesh.callsMeshes || op.kind == OpKind::kCallMesh;
        }
        // Whether the models that call it are still plain.
        if (r.recordingAgain) {
            for (Mesh& caller : r.meshes) {
                if (caller.callsMeshes) {
                    caller.plain = plainOps(caller);
                }
            }
        }
    }
    r.compiling = 0;
}

void callMesh(unsigned id)
{
    Recorder& r = rec();
    // The id is recorded unchecked, so a mesh may call one that is recorded after it.
    if (compilingOp(OpKind::kCallMesh, id)) {
        return;
    }
    if (id == 0 || id >= r.meshes.size() || !r.meshes[id].exists) {
        return;
    }
    Mesh& mesh = r.meshes[id];
    // Outlines and corners depend on how each face turns to the eye, so
    // they are decided afresh at every call.
    if (mesh.plain && r.state.polygon == kFill && r.mode == kModelView && !r.inRun) {
        // The condition above also keeps layouts out of projection mode and open runs: they are
        // drawn with the model-view matrix and bring whole primitives, which could not join a run
        // in progress.
        Baked& b = mesh.baked[r.state.shade == kFlat ? 0 : 1];
        if (!b.valid) {
            bake(mesh, b);
        }
        drawBaked(b);
        return;
    }
    replay(mesh);
}

void listBase(unsigned base)
{
    rec().state.listBase = base;
}

unsigned currentListBase()
{
    return rec().state.listBase;
}

void callMeshes(const char* bytes, int count)
{
    for (int i = 0; i < count; ++i) {
        // Bytes are read as unsigned, so with a base of 1000 the byte 200 calls mesh 1200. During
        // a recording the finished sum is stored, and a later change of base does not affect it.
        // The base is read again for each byte because a called mesh may restore another one.
        callMesh(rec().state.listBase + static_cast<unsigned char>(bytes[i]));
    }
}

bool meshExists(unsigned id)
{
    const Recorder& r = rec();
    return id != 0 && id < r.meshes.size() && r.meshes[id].exists;
}

MeshInfo meshInfo(unsigned id)
{
    MeshInfo info;
    if (!meshExists(id)) {
        return info;
    }
    // Counts this mesh's own operations; the vertices of meshes it calls are not included.
    for (const Op& op : rec().meshes[id].ops) {
        info.vertices += op.kind == OpKind::kVertex ? 1 : 0;
        info.runs += op.kind == OpKind::kBegin ? 1 : 0;
    }
    return info;
}

unsigned textureMesh(const unsigned char* texels, int width, int height, bool linear, bool repeat)
{
    Recorder& r = rec();
    TextureImage image;
    image.width = width;
    image.height = height;
    image.linear = linear;
    image.repeat = repeat;
    // The texels are one byte each, and the image keeps its own copy of width * height of them.
    image.texels.assign(texels, texels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    image.version = 1;
    r.textureTable.push_back(std::move(image));
    // Taken after the image is added, so the first texture is number 1 and 0 stays free for none.
    const auto texture = static_cast<unsigned>(r.textureTable.size());
    const unsigned id = genMeshes(1);
    const unsigned outer = r.compiling;
    // A recording in progress is set aside, since newMesh would refuse to open another inside it,
    // and is taken up again below. The mesh made here holds just the texture change, so calling it
    // selects the texture.
    r.compiling = 0;
    newMesh(id);
    compilingOp(OpKind::kBindTexture, texture);
    endMesh();
    r.compiling = outer;
    return id;
}

unsigned currentTexture()
{
    return rec().state.texture;
}

const std::vector<TextureImage>& textures()
{
    return rec().textureTable;
}

// ---------------------------------------------------------------- frames

DrawList& currentList()
{
    return *rec().target;
}

// Copies another list's commands to the end of the current one, renumbering what they refer to.
// The two must be different lists, because this one grows while the other is read.
void appendList(const DrawList& other)
{
    Recorder& r = rec();
    for (const DrawCommand& c : other.commands) {
        if (c.kind == CommandKind::kMesh) {
            DrawCommand d = c;
            // The command's projection is copied in and its index changed to match, since the old
            // index belongs to the other list.
            r.target->projections.push_back(other.projections[static_cast<std::size_t>(c.state.projection)]);
            d.state.projection = static_cast<int>(r.target->projections.size()) - 1;
            // Mesh commands keep their index range, which refers to the store and not to either
            // list. Only their instances have to be copied.
            d.instance = static_cast<std::uint32_t>(r.target->instances.size());
            r.target->instances.insert(r.target->instances.end(), other.instances.begin() + c.instance,
                                       other.instances.begin() + c.instance + c.instanceCount);
            r.target->meshes = other.meshes;
            r.target->commands.push_back(d);
            continue;
        }
        if (c.kind != CommandKind::kDraw) {
            r.target->commands.push_back(c);
            continue;
        }
        DrawState state = c.state;
        r.target->projections.push_back(other.projections[static_cast<std::size_t>(c.state.projection)]);
        state.projection = static_cast<int>(r.target->projections.size()) - 1;
        // Each index brings its own copy of its vertex.
        const Space out = reserve(state, c.count, c.count);
        for (std::uint32_t i = 0; i < c.count; ++i) {
            // Shared vertices are spread out again: a quad of 4 vertices and 6 indices arrives as
            // 6 vertices with the indices 0 to 5 after the base.
            out.vertices[i] = other.vertices[other.indices[c.first + i]];
            out.indices[i] = out.base + i;
        }
    }
    // The list's last projection is no longer the one recorded here, so the next draw must look it
    // up again.
    r.projectionDirty = true;
}

// Affects only draws into the frame; a captured list gets the vertices themselves either way.
void drawMeshesFromStore(bool on)
{
    rec().fromStore = on;
}

void beginList()
{
    Recorder& r = rec();
    // Compacting is allowed here because the frame is cleared straight afterwards, and with it the
    // draws that refer to the store.
    if (r.target == &r.frame) {
        compactStore();
    }
    r.target->clear();
    r.projectionDirty = true;
    const std::array<int, 4> v = r.viewportBox;
    // A cleared list holds no commands, so the current viewport and scissor are sent again to make
    // it complete in itself.
    viewport(v[0], v[1], v[2], v[3]);
    emitScissor();
}

void resetState()
{
    Recorder& r = rec();
    // Matrices, meshes, viewport and scissor are left alone; resetContext deals with those.
    r.state = State{};
    r.attribStack.clear();
    r.inRun = false;
}

void resetContext(int width, int height)
{
    Recorder& r = rec();
    resetState();
    r.modelView.assign(1, kIdentity);
    r.projection.assign(1, kIdentity);
    r.mode = kModelView;
    r.scissorOn = false;
    r.scissorBox = {0, 0, width, height};
    r.viewportBox = {0, 0, width, height};
    r.clearRgba[0] = r.clearRgba[1] = r.clearRgba[2] = r.clearRgba[3] = 0.0f;
    r.projectionDirty = true;
    // One empty entry takes the place of id 0. Dropping the meshes also drops their stored flags,
    // so the store can be emptied right after.
    r.meshes.assign(1, Mesh{});
    emptyStore(r);
    r.compiling = 0;
    r.textureTable.clear();
    // The remembered ids belong to the meshes just dropped, so they have to go too, or sphere
    // would call meshes that are no longer there.
    r.unitSpheres.clear();
    // Comes last, because it sends the viewport and scissor set above.
    beginList();
}

ListCapture::ListCapture()
    : previous_(rec().target)
{
    // From here until the destructor runs, drawing goes to this object's list. The old target was
    // saved first, so captures can nest as long as they end in reverse order.
    rec().target = &list_;
    // The cached projection index belongs to the list just left, so the next draw has to add its
    // projection to the new one.
    rec().projectionDirty = true;
}

ListCapture::~ListCapture()
{
    // The captured list goes away with the object, so the recorder must stop pointing at it.
    rec().target = previous_;
    rec().projectionDirty = true;
}

} // namespace stompwick::rc
