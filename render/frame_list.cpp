/*
 * Records the commands of a draw list that are not geometry, and manages which list the recorder
 * fills and what state it starts from. The functions share the recorder behind rec(); its target
 * pointer says where commands land, so ListCapture redirects recording by swapping it. Whoever
 * changes or empties the target marks projectionDirty, so that the next draw stores its matrix in
 * the right list. For a new context resetContext comes first; keepListStartState then fixes the
 * state that beginList goes back to.
 */
#include "render/frame_list.h"

#include <cstring>

#include "render/lod.h"
#include "render/meshes.h"
#include "render/recorder.h"

namespace stompwick::rc {

namespace detail {

// Carries the box even while the test is off, so one command describes the whole scissor state.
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

} // namespace detail

using namespace detail;

// Records nothing by itself: the colour goes into the list with the next clear().
void clearColor(float r, float g, float b, float a)
{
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
    // The colour is copied as it is now, so a later clearColor leaves a recorded clear unchanged.
    std::memcpy(c.clearRgba, rec().clearRgba, sizeof c.clearRgba);
    rec().target->commands.push_back(c);
}

void viewport(int x, int y, int width, int height)
{
    Recorder& r = rec();
    // Remembered besides the command: continueList records it again in an emptied list, and
    // facing() measures polygons with its size.
    r.viewportBox = {x, y, width, height};
    DrawCommand c;
    c.kind = CommandKind::kViewport;
    c.x = x;
    c.y = y;
    c.width = width;
    c.height = height;
    r.target->commands.push_back(c);
}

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
    // With the test off the box is just remembered; setCap records it when the test is switched
    // on.
    if (rec().scissorOn) {
        emitScissor();
    }
}

std::array<int, 4> currentViewport()
{
    return rec().viewportBox;
}

int takeErrorCount()
{
    const int n = rec().errors;
    rec().errors = 0;
    return n;
}

DrawList& currentList()
{
    return *rec().target;
}

void appendList(const DrawList& other)
{
    Recorder& r = rec();
    for (const DrawCommand& c : other.commands) {
        if (c.kind == CommandKind::kMesh) {
            DrawCommand d = c;
            // Projection indices belong to one list, so the matrix is copied over and the command
            // renumbered.
            r.target->projections.push_back(other.projections[static_cast<std::size_t>(c.state.projection)]);
            d.state.projection = static_cast<int>(r.target->projections.size()) - 1;
            // Instances are renumbered likewise: a command with instance 4 and count 2, appended
            // to a list holding 10, gets instance 10 and brings instances 4 and 5 along.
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
        // A quad indexed 0 1 2 0 2 3 thus becomes six vertices, indexed base to base + 5.
        for (std::uint32_t i = 0; i < c.count; ++i) {
            out.vertices[i] = other.vertices[other.indices[c.first + i]];
            out.indices[i] = out.base + i;
        }
    }
    // Makes the next draw compare its matrix with the last one stored, which may now be the other
    // list's.
    r.projectionDirty = true;
}

void drawMeshesFromStore(bool on)
{
    rec().fromStore = on;
}

void continueList()
{
    Recorder& r = rec();
    // Done for the frame's own list, not while a ListCapture holds the target.
    if (r.target == &r.frame) {
        compactStore();
    }
    r.target->clear();
    r.projectionDirty = true;
    const std::array<int, 4> v = r.viewportBox;
    // Emptying the list dropped these two commands, so they are recorded again at its head.
    viewport(v[0], v[1], v[2], v[3]);
    emitScissor();
}

void beginList()
{
    Recorder& r = rec();
    // The misuse is reported and the list begins all the same, with the open run and the pushed
    // attributes dropped.
    if (r.inRun || !r.attribStack.empty()) {
        misuse("A list began inside a run or with attributes pushed");
    }
    r.state = r.startState;
    r.attribStack.clear();
    r.inRun = false;
    continueList();
}

void beginList(const Raster& raster)
{
    beginList();
    // Comes second, because beginList() overwrites the whole state.
    setRaster(raster);
}

void keepListStartState()
{
    rec().startState = rec().state;
}

void setRaster(const Raster& raster)
{
    polygonMode(raster.polygon);
    if (raster.depthTest) {
        enable(kDepthTest);
    } else {
        disable(kDepthTest);
    }
}

void resetState()
{
    Recorder& r = rec();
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
    r.meshes.assign(1, Mesh{});
    r.callers.clear();
    emptyStore(r);
    r.compiling = 0;
    r.textureTable.clear();
    r.unitSpheres.clear();
    forgetMeshVersions();  // level of detail (render/lod.h): the meshes are gone
    // A new context has had no start-up.
    r.startState = State{};
    // Last, since it records the viewport and scissor boxes set above.
    continueList();
}

// Saves the target before redirecting it, so captures can nest. The recorder's state is not saved:
// switches changed during a capture stay changed after it.
ListCapture::ListCapture()
    : previous_(rec().target)
{
    rec().target = &list_;
    rec().projectionDirty = true;
}

ListCapture::~ListCapture()
{
    rec().target = previous_;
    rec().projectionDirty = true;
}

} // namespace stompwick::rc
