// The frame as a plain record: what a backend draws, in order. The renderer
// fills it without touching GL; a backend (gl11, gl3) executes it. Flat
// shading is already resolved into per-vertex colours. Two kinds of draw:
// - kDraw: a range of the list's own vertices, already in eye space (the
//   model-view matrix is applied when they are recorded), for what changes
//   from frame to frame;
// - kMesh: a range of the mesh store's vertices, laid out once in the
//   mesh's own space and kept by the backend, drawn at each of a run of
//   instances (a model-view matrix and a colour each), for the models.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <vector>

namespace stompwick {

struct DrawVertex {
    float x, y, z;
    float r, g, b, a;
    float u, v;
};

enum class Topology : std::uint8_t { kTriangles, kLines, kPoints };

// Everything a draw's pixels depend on besides its vertices. Fields that do
// not apply to the topology are kept at their neutral value, so that two
// draws compare equal whenever they would draw alike.
struct DrawState {
    Topology topology = Topology::kTriangles;
    bool blend = false;
    bool depthTest = true;
    bool cull = false;           // triangles only
    unsigned texture = 0;        // 0: untextured; else an id of the texture table (modulated)
    float lineWidth = 0.0f;      // lines only
    float pointSize = 0.0f;      // points only
    int projection = 0;          // index into DrawList::projections

    bool operator==(const DrawState&) const = default;
    // An order, so that draws can be grouped by their state.
    auto operator<=>(const DrawState&) const = default;
};

enum class CommandKind : std::uint8_t { kViewport, kScissor, kClear, kDraw, kMarker, kMesh };

struct DrawCommand {
    CommandKind kind = CommandKind::kDraw;
    // kViewport, kScissor (the box, and whether the scissor test is on)
    int x = 0, y = 0, width = 0, height = 0;
    bool scissorOn = false;
    // kClear
    bool clearColour = false;
    bool clearDepth = false;
    float clearRgba[4] = {0, 0, 0, 1};
    // kMarker: a value that says where a piece of drawing starts, for the
    // tests and tools that read a list; backends pass over it.
    float marker = 0.0f;
    // kDraw: indices first .. first + count - 1 of the list;
    // kMesh: of the mesh store, at instances instance .. instance +
    // instanceCount - 1 of the list
    DrawState state;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    std::uint32_t instance = 0;
    std::uint32_t instanceCount = 0;
    // kMesh: the vertices take their instance's colour, not their own
    bool instanceColour = false;
};

// Where a mesh draw is placed.
struct MeshInstance {
    std::array<float, 16> modelView;  // column-major
    float colour[4];
};

// The models' vertices and indices (into these vertices), in their own
// space. Between two emptyings it only grows at its end, and what it held
// stays as it was: a backend whose copy is of the same emptying sends only
// what was added when its version moves.
struct MeshStore {
    std::vector<DrawVertex> vertices;
    std::vector<std::uint32_t> indices;
    unsigned version = 0;
    unsigned emptied = 0;  // bumped whenever it is emptied
};

struct DrawList {
    std::vector<DrawVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<DrawCommand> commands;
    // Column-major 4x4 projections; draws refer to them by index.
    std::vector<std::array<float, 16>> projections;
    std::vector<MeshInstance> instances;
    // What the kMesh draws refer to; null when there are none.
    const MeshStore* meshes = nullptr;

    void clear()
    {
        vertices.clear();
        indices.clear();
        commands.clear();
        projections.clear();
        instances.clear();
        meshes = nullptr;
    }
    int drawCount() const
    {
        int n = 0;
        for (const DrawCommand& c : commands) {
            n += isDraw(c) ? 1 : 0;
        }
        return n;
    }
    static bool isDraw(const DrawCommand& c) { return c.kind == CommandKind::kDraw || c.kind == CommandKind::kMesh; }
};

// A vertex of a mesh draw moved into eye space, with its colour: what the
// backends compute, for the code that needs it on the CPU.
inline DrawVertex eyeVertex(const MeshStore& store, const MeshInstance& instance, bool instanceColour,
                            std::uint32_t index)
{
    const DrawVertex& v = store.vertices[index];
    const std::array<float, 16>& m = instance.modelView;
    DrawVertex o;
    o.x = m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12];
    o.y = m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13];
    o.z = m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14];
    const float* c = instanceColour ? instance.colour : &v.r;
    o.r = c[0];
    o.g = c[1];
    o.b = c[2];
    o.a = c[3];
    o.u = v.u;
    o.v = v.v;
    return o;
}

// The same list with every mesh draw turned into plain draws of eye-space
// vertices, as the list would be had the meshes been drawn vertex by vertex.
DrawList expandMeshDraws(const DrawList& list);

// Cuts the list down to few draws before it is executed. Inside each
// stretch of opaque, depth-tested draws the depth test alone decides what
// is seen, so the order of its draws does not change the picture (short of
// exact ties): there the list's own draws become one per state, and a mesh
// drawn many times one instanced draw. A mesh drawn too seldom to be worth a
// draw is moved on the CPU and joins the list's own vertices. Elsewhere
// every draw keeps its place, and neighbours that can merge do.
void batchDraws(DrawList& list);

// Lines wider than a pixel become triangles, so that every backend draws
// the same ones (GL 3.3 core, ES 3 and WebGL 2 have no wide lines): each
// segment two triangles, offset across its minor axis in window pixels by
// half the width, which counts in whole pixels as an aliased line's does.
// The triangles are in eye space under the line's projection, and take the
// line's place in the list, so that the order of the draws is kept. A line
// before any viewport is known is left as it is.
void wideLinesToTriangles(DrawList& list);

// A texture of the renderer's table: 8-bit luminance texels, bottom row
// first, applied by modulating the vertex colour.
struct TextureImage {
    int width = 0;
    int height = 0;
    bool linear = false;
    bool repeat = false;
    std::vector<unsigned char> texels;
    unsigned version = 0;  // bumped whenever the texels change
};

} // namespace stompwick
