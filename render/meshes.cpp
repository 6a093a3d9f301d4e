/*
 * Records drawing calls as ops under a mesh id and plays them back into the recorder's current
 * draw list. Recording runs from newMesh to endMesh, which also notes which meshes call which and
 * whether this one is plain. callMesh then chooses: a plain mesh in filled drawing is laid out by
 * bake and drawn by drawBaked, from the shared store or as moved vertices, while others are
 * replayed op by op. The functions share the Recorder that rec() returns, so bake borrows its
 * state and puts it back. Recording over a mesh drops the layouts that contain it.
 */
#include "render/meshes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/lod.h"
#include "render/recorder.h"

namespace stompwick::rc {

namespace detail {

// The meshes' stored flags are not touched here. Whoever empties the store must clear them as
// well, as compactStore does, or drawStored would use index positions that no longer exist.
void emptyStore(Recorder& r)
{
    r.store.vertices.clear();
    r.store.indices.clear();
    ++r.store.version;
    ++r.store.emptied;
    r.storeGarbage = 0;
    ++r.storeEpoch;
}

// A store too full of meshes recorded since is emptied, and fills again as
// the meshes are drawn. Only between frames: the frame's draws refer to it.
void compactStore()
{
    Recorder& r = rec();
    // Both limits must be reached. With 70000 garbage vertices, a store of 100000 is emptied
    // (140000 is not below 100000), but one of 200000 is kept.
    if (r.storeGarbage < 65536 || 2 * r.storeGarbage < r.store.vertices.size()) {
        return;
    }
    emptyStore(r);
    for (Mesh& mesh : r.meshes) {
        // The layouts themselves stay valid, so the next drawStored copies the vertices in again
        // without another bake.
        mesh.baked[0].stored = mesh.baked[1].stored = false;
    }
}

} // namespace detail

using namespace detail;

namespace {

// Declared ahead because bake runs it, and it leads back to bake through callMesh.
void replay(const Mesh& mesh);

// Whether the mesh holds only runs, colours and moves, counting those of
// the plain meshes it calls (a model put together from parts).
bool plainOps(const Mesh& mesh)
{
    for (const Op& op : mesh.ops) {
        switch (op.kind) {
        case OpKind::kCallMesh:
            if (op.u == 0 || op.u >= rec().meshes.size() || !rec().meshes[op.u].exists ||
                !rec().meshes[op.u].plain) {
                // The answer rests on the flag endMesh worked out for the called mesh, not on a
                // fresh walk through its ops.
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
            // Ops such as loading the identity, switching capabilities or binding a texture act on
            // more than the mesh's own vertices. A layout relative to the caller's matrix cannot
            // hold them, so such a mesh is replayed.
            return false;
        }
    }
    return true;
}

// The colour of vertices that take the caller's: no real colour is NaN.
bool inherited(const DrawVertex& v)
{
    return std::isnan(v.r);
}

// Replays the mesh into a scratch list from an identity matrix, so the vertices come out in the
// mesh's own space. Colour and texture coordinates start as NaN, and whatever is still NaN
// afterwards is to be taken from the caller. The shade model is left as the caller has it, which
// decides which of the two layouts this is.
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
    r.projectionDirty = true;
    // A stack of its own with a single matrix: moves start from nothing, and pushes and pops in
    // the mesh cannot reach the caller's entries.
    r.modelView.assign(1, kIdentity);
    r.mode = kModelView;
    r.state.polygon = kFill;
    const float nan = std::nanf("");
    r.state.colour[0] = r.state.colour[1] = r.state.colour[2] = r.state.colour[3] = nan;
    r.state.uv[0] = r.state.uv[1] = nan;
    replay(mesh);

    out.vertices = std::move(scratch.vertices);
    out.indices = std::move(scratch.indices);
    out.segments.clear();
    for (const DrawCommand& c : scratch.commands) {
        if (c.kind == CommandKind::kDraw) {
            // Just the topology is kept from the state. The rest is read through stateFor at each
            // drawing, so one layout serves under different line widths, textures and the like.
            out.segments.push_back({c.state.topology, c.first, c.count});
        }
    }
    // The move the mesh leaves behind. A glyph that ends with a translate of 0.6 in x has 0.6 in
    // element 12 here, and drawBaked passes it on to the caller.
    out.after = r.modelView.back();
    // Still NaN means the mesh set no colour, and the caller's must then survive the call.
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
    // drawStored gives a mesh's commands one instanceColour flag, so its vertices must all take
    // the caller's colour or none of them. With 24 vertices, 0 or 24 inheriting will do, 10 will
    // not.
    out.storable = inheriting == 0 || inheriting == out.vertices.size();
    out.stored = false;

    // Replaying changed all of these. The caller's drawing must go on as if the layout had never
    // been made.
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
    // The mesh's indices count from its own first vertex. If the store already holds 1000
    // vertices, index 3 goes in as 1003.
    const auto base = static_cast<std::uint32_t>(store.vertices.size());
    b.storeIndex = static_cast<std::uint32_t>(store.indices.size());
    // Taken by value: the layout keeps its NaN marks, which drawTransformed needs when the same
    // mesh is drawn into another list.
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
        store.indices.push_back(base + i);
    }
    ++store.version;
    b.stored = true;
}

// The mesh drawn from the store at the current matrix and colour.
void drawStored(Baked& b)
{
    Recorder& r = rec();
    if (!b.stored) {
        store(b);
    }
    DrawList& list = *r.target;
    // The list points at the recorder's store and holds no copy, so the stored vertices and
    // indices must stay in place until the list has been drawn.
    list.meshes = &r.store;
    MeshInstance instance;
    instance.modelView = r.modelView.back();
    std::memcpy(instance.colour, r.state.colour, sizeof instance.colour);
    // Read before the push, so it is the new instance's own position. The commands of all segments
    // share that instance.
    const auto at = static_cast<std::uint32_t>(list.instances.size());
    list.instances.push_back(instance);
    for (const Baked::Segment& segment : b.segments) {
        DrawCommand c;
        c.kind = CommandKind::kMesh;
        c.state = stateFor(segment.topology);
        // Segments count from the mesh's first index: with the mesh at 2400 in the store, a
        // segment at 36 starts at 2436.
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
        const Space out = reserve(stateFor(segment.topology), k == 0 ? b.vertices.size() : 0, segment.count);
        if (k == 0) {
            base = out.base;
        }
        const std::uint32_t* from = b.indices.data() + segment.first;
        for (std::uint32_t i = 0; i < segment.count; ++i) {
            out.indices[i] = base + from[i];
        }
    }
    // Found from base once the reserving is done, since a list that grows may move its vertices.
    // base is set by the first segment, so this function needs at least one; drawBaked sees to
    // that.
    DrawVertex* out = rec().target->vertices.data() + base;
    for (std::size_t i = 0; i < b.vertices.size(); ++i) {
        const DrawVertex& v = b.vertices[i];
        DrawVertex& o = out[i];
        o.x = m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12];
        o.y = m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13];
        o.z = m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14];
        if (inherited(v)) {
            // While an outer mesh is being laid out this colour may itself be NaN. Copying it
            // hands the mark on, so the vertex takes its colour from whoever calls the outer mesh.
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
            // Only the frame's own list comes here, never bake's scratch list. Inherited texture
            // coordinates were stored as 0, which does no harm without a texture but would be
            // wrong with one, so that case goes the other way.
            drawStored(b);
        } else {
            drawTransformed(b);
        }
    }
    // From here on the mesh's lasting effects are applied, as a replay would leave them, even when
    // it drew nothing. They must follow the drawing: vertices that inherit need the caller's
    // matrix and colour, not those the mesh ends with.
    r.modelView.back() = multiply(r.modelView.back(), b.after);
    if (b.setsColour) {
        std::memcpy(r.state.colour, b.colour, sizeof b.colour);
    }
    if (b.setsTexCoord) {
        std::memcpy(r.state.uv, b.uv, sizeof b.uv);
    }
}

void replay(const Mesh& mesh)
{
    Recorder& r = rec();
    // Stops meshes that call each other in a circle: the 65th nested replay returns at once, and
    // takes back its own count so that the depth stays right.
    if (++r.callDepth > 64) {
        --r.callDepth;
        return;
    }
    for (const Op& op : mesh.ops) {
        switch (op.kind) {
        case OpKind::kBegin:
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
            // The op holds only a position; the sixteen numbers lie in the mesh's own matrices.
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
            // Chooses afresh for the part, so a plain part of a mesh that is not plain can still
            // be drawn from its layout.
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

unsigned genMeshes(int count)
{
    if (count <= 0) {
        return 0;
    }
    Recorder& r = rec();
    const auto first = static_cast<unsigned>(r.meshes.size());
    // Ids are positions in this table: with 5 entries, a count of 3 gives 5, 6 and 7 and returns
    // 5. Growing may move the meshes, so keep ids across this call, not references.
    r.meshes.resize(r.meshes.size() + static_cast<std::size_t>(count));
    return first;
}

void newMesh(unsigned id)
{
    Recorder& r = rec();
    // Recordings do not nest; textureMesh has to set the open one aside first.
    if (id == 0 || id >= r.meshes.size() || r.compiling != 0) {
        misuse("Cannot record a mesh here");
        return;
    }
    for (const Baked& b : r.meshes[id].baked) {
        // The old vertices stay in the store with nothing to draw them, and are counted so that
        // compactStore knows when emptying pays.
        r.storeGarbage += b.stored ? b.vertices.size() : 0;
    }
    // A model laid out with this mesh's old vertices in it is laid out again.
    r.recordingAgain = r.meshes[id].exists;
    if (r.recordingAgain) {
        if (r.meshGenerations.size() <= id) {
            r.meshGenerations.resize(id + 1, 0);
        }
        ++r.meshGenerations[id];
        // Only the models that call it, directly or through others: a mesh
        // recorded at every frame (a spinning shell) would otherwise lay out
        // and store every model again each frame.
        std::vector<unsigned> reached{id};
        std::vector<bool> seen(r.meshes.size(), false);
        // Marked before the walk, so that each mesh is visited once even if calls form a circle.
        // If 9 calls 7 and 12 calls 9, recording 7 again drops the layouts of 9 and then of 12.
        seen[id] = true;
        while (!reached.empty()) {
            const unsigned callee = reached.back();
            reached.pop_back();
            // The table of callers grows only as far as the highest id called so far, so a mesh
            // beyond its end has no callers.
            if (callee >= r.callers.size()) {
                continue;
            }
            for (const unsigned caller : r.callers[callee]) {
                if (caller >= r.meshes.size() || seen[caller]) {
                    continue;
                }
                seen[caller] = true;
                reached.push_back(caller);
                for (Baked& b : r.meshes[caller].baked) {
                    if (b.valid) {
                        r.storeGarbage += b.stored ? b.vertices.size() : 0;
                        b = Baked{};
                    }
                }
            }
        }
    }
    r.meshes[id] = Mesh{};
    r.meshes[id].exists = true;
    r.compiling = id;
}

// Without an open recording this does nothing.
void endMesh()
{
    Recorder& r = rec();
    if (r.compiling != 0) {
        Mesh& mesh = r.meshes[r.compiling];
        mesh.plain = plainOps(mesh);
        for (const Op& op : mesh.ops) {
            if (op.kind != OpKind::kCallMesh) {
                continue;
            }
            mesh.callsMeshes = true;
            if (r.callers.size() <= op.u) {
                r.callers.resize(op.u + 1);
            }
            std::vector<unsigned>& callers = r.callers[op.u];
            // A mesh that calls the same part twice, as with a pair of legs, is listed once.
            if (std::find(callers.begin(), callers.end(), r.compiling) == callers.end()) {
                callers.push_back(r.compiling);
            }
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
    // While recording, the call is kept with the id as given. The level of detail is therefore
    // chosen when the mesh is drawn, not when it is recorded.
    if (compilingOp(OpKind::kCallMesh, id)) {
        return;
    }
    id = meshForScreenSize(id);  // level of detail (render/lod.h)
    if (id == 0 || id >= r.meshes.size() || !r.meshes[id].exists) {
        return;
    }
    if (r.calledMeshes != nullptr) {
        // Holds the id after the level of detail is chosen. Parts inside a finished layout do not
        // appear, because drawBaked does not call them.
        r.calledMeshes->push_back(id);
    }
    Mesh& mesh = r.meshes[id];
    // Outlines and corners depend on how each face turns to the eye, so
    // they are decided afresh at every call.
    if (mesh.plain && r.state.polygon == kFill && r.mode == kModelView && !r.inRun) {
        // One layout for flat shading and one for the rest; a plain mesh cannot change the shade
        // model on its way. A layout carries model-view moves only, and whole runs, hence the
        // conditions on the matrix mode and on an open run.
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
        // Without the cast a byte above 127 could count as negative where char is signed: 0xE9
        // must add 233 to the base, not take away 23. Zero bytes are called like any other, as
        // count alone ends the text.
        callMesh(rec().state.listBase + static_cast<unsigned char>(bytes[i]));
    }
}

bool meshExists(unsigned id)
{
    const Recorder& r = rec();
    // The range is tested before the table is read. A mesh exists from newMesh on, even while it
    // is still being recorded.
    return id != 0 && id < r.meshes.size() && r.meshes[id].exists;
}

MeshInfo meshInfo(unsigned id)
{
    MeshInfo info;
    if (!meshExists(id)) {
        return info;
    }
    // Counts the mesh's own ops only; what it draws through other meshes is left out.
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
    // One byte to a texel, so texels must hold width times height bytes. The sides are widened
    // before multiplying, so that the product is not worked out in int.
    image.texels.assign(texels, texels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    image.version = 1;
    r.textureTable.push_back(std::move(image));
    // Taken after the push, so the first image is number 1 and 0 is left to mean none.
    const auto texture = static_cast<unsigned>(r.textureTable.size());
    const unsigned id = genMeshes(1);
    const unsigned outer = r.compiling;
    // newMesh refuses while a recording is open. Setting it aside lets a texture be made in the
    // middle of another mesh, which then goes on under its own id.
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

// Texture n is at position n - 1. A later textureMesh may move the images, so do not keep a
// pointer to one.
const std::vector<TextureImage>& textures()
{
    return rec().textureTable;
}

} // namespace stompwick::rc
