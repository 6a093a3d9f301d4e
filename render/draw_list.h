// The frame as a plain record: what a backend draws, in order. The renderer
// fills it without touching GL; a backend (gl11, gl3) executes it. Vertices
// are already in eye space (the model-view matrix is applied when they are
// recorded) and flat shading is already resolved into per-vertex colours, so
// a draw needs only its projection, its state and its range of indices.
#pragma once

#include <array>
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
};

enum class CommandKind : std::uint8_t { kViewport, kScissor, kClear, kDraw, kMarker };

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
    // kDraw: indices first .. first + count - 1 of the list
    DrawState state;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

struct DrawList {
    std::vector<DrawVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<DrawCommand> commands;
    // Column-major 4x4 projections; draws refer to them by index.
    std::vector<std::array<float, 16>> projections;

    void clear()
    {
        vertices.clear();
        indices.clear();
        commands.clear();
        projections.clear();
    }
    int drawCount() const
    {
        int n = 0;
        for (const DrawCommand& c : commands) {
            n += c.kind == CommandKind::kDraw ? 1 : 0;
        }
        return n;
    }
};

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
