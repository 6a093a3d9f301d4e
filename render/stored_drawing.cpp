#include "render/stored_drawing.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "render/lod.h"
#include "render/recorder.h"

namespace stompwick::rc {

using namespace detail;

namespace {

struct Kept {
    struct Draw {
        DrawState state;  // its projection is the frame's at each placing
        std::uint32_t first, count;  // indices of the store
    };
    std::vector<Draw> draws;
    unsigned epoch = 0;
    std::uint32_t vertices = 0;
    std::uint32_t indices = 0;
    bool sizeDependent = false;
    // The meshes whose vertices it holds, each with its generation then.
    std::vector<std::pair<unsigned, unsigned>> meshes;
    // The state drawing it leaves; a NaN colour or texture coordinate
    // means the drawing left the one before it.
    State after;
};

struct Table {
    std::unordered_map<StoredId, Kept> kept;
    StoredId next = 1;
};

Table& table()
{
    static Table t;
    return t;
}

unsigned generationOf(unsigned mesh)
{
    const std::vector<unsigned>& g = rec().meshGenerations;
    return mesh < g.size() ? g[mesh] : 0;
}

// The meshes called and every mesh they call in turn, once each.
std::vector<std::pair<unsigned, unsigned>> meshesHeld(std::vector<unsigned> called)
{
    const Recorder& r = rec();
    std::vector<bool> seen(r.meshes.size(), false);
    std::vector<std::pair<unsigned, unsigned>> out;
    while (!called.empty()) {
        const unsigned id = called.back();
        called.pop_back();
        if (id == 0 || id >= r.meshes.size() || seen[id]) {
            continue;
        }
        seen[id] = true;
        out.push_back({id, generationOf(id)});
        for (const Op& op : r.meshes[id].ops) {
            if (op.kind == OpKind::kCallMesh) {
                called.push_back(op.u);
            }
        }
    }
    return out;
}

const Kept* find(StoredId id)
{
    Table& t = table();
    const auto at = t.kept.find(id);
    if (at == t.kept.end() || at->second.epoch != rec().storeEpoch) {
        return nullptr;
    }
    for (const auto& [mesh, generation] : at->second.meshes) {
        if (generation != generationOf(mesh)) {
            return nullptr;
        }
    }
    return &at->second;
}

// The inverse of an affine model-view (no projective row), in double.
bool invertAffine(const Matrix& m, std::array<double, 12>& out)
{
    if (m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f) {
        return false;
    }
    const double a = m[0], b = m[4], c = m[8];
    const double d = m[1], e = m[5], f = m[9];
    const double g = m[2], h = m[6], i = m[10];
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    if (det == 0.0 || !std::isfinite(det)) {
        return false;
    }
    // Rows of the inverse 3x3, then its translation.
    const double r[9] = {(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det,
                         (f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det,
                         (d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det};
    const double tx = m[12], ty = m[13], tz = m[14];
    for (int row = 0; row < 3; ++row) {
        out[row * 4 + 0] = r[row * 3 + 0];
        out[row * 4 + 1] = r[row * 3 + 1];
        out[row * 4 + 2] = r[row * 3 + 2];
        out[row * 4 + 3] = -(r[row * 3 + 0] * tx + r[row * 3 + 1] * ty + r[row * 3 + 2] * tz);
    }
    return true;
}

// The signed area in window pixels of an eye-space triangle under a
// parallel projection (positive: counter-clockwise, a front face).
double windowArea(const Matrix& p, const std::array<int, 4>& viewport, const DrawVertex& a, const DrawVertex& b,
                  const DrawVertex& c)
{
    auto at = [&](const DrawVertex& v, double& x, double& y) {
        x = (p[0] * static_cast<double>(v.x) + p[4] * v.y + p[8] * v.z + p[12]) * 0.5 * viewport[2];
        y = (p[1] * static_cast<double>(v.x) + p[5] * v.y + p[9] * v.z + p[13]) * 0.5 * viewport[3];
    };
    double ax, ay, bx, by, cx, cy;
    at(a, ax, ay);
    at(b, bx, by);
    at(c, cx, cy);
    return 0.5 * ((bx - ax) * (cy - ay) - (cx - ax) * (by - ay));
}

bool parallel(const Matrix& p)
{
    return p[3] == 0.0f && p[7] == 0.0f && p[11] == 0.0f && p[15] == 1.0f;
}

// Whether a captured list is plain draws only, under the projection of the
// moment, with every colour and every texture coordinate it uses its own.
bool keepable(const DrawList& list, const Matrix& projection)
{
    for (const DrawCommand& c : list.commands) {
        if (c.kind != CommandKind::kDraw) {
            return false;
        }
        if (list.projections[static_cast<std::size_t>(c.state.projection)] != projection) {
            return false;
        }
        for (std::uint32_t k = 0; k < c.count; ++k) {
            const DrawVertex& v = list.vertices[list.indices[c.first + k]];
            if (std::isnan(v.r) || std::isnan(v.g) || std::isnan(v.b) || std::isnan(v.a)) {
                return false;
            }
            if (c.state.texture != 0 && (std::isnan(v.u) || std::isnan(v.v))) {
                return false;
            }
        }
    }
    return true;
}

// The state left behind, with what the drawing never set taken from before.
void leave(const State& after)
{
    State& s = rec().state;
    float colour[4];
    float uv[2];
    std::memcpy(colour, s.colour, sizeof colour);
    std::memcpy(uv, s.uv, sizeof uv);
    s = after;
    if (std::isnan(after.colour[0])) {
        std::memcpy(s.colour, colour, sizeof colour);
    }
    if (std::isnan(after.uv[0])) {
        std::memcpy(s.uv, uv, sizeof uv);
    }
}

void place(const Kept& kept)
{
    Recorder& r = rec();
    DrawList& list = *r.target;
    const Matrix& m = r.modelView.back();
    if (r.fromStore && r.target == &r.frame) {
        list.meshes = &r.store;
        MeshInstance instance;
        instance.modelView = m;
        std::memcpy(instance.colour, r.state.colour, sizeof instance.colour);
        const auto at = static_cast<std::uint32_t>(list.instances.size());
        list.instances.push_back(instance);
        for (const Kept::Draw& d : kept.draws) {
            DrawCommand c;
            c.kind = CommandKind::kMesh;
            c.state = d.state;
            c.state.projection = stateFor(d.state.topology).projection;
            c.first = d.first;
            c.count = d.count;
            c.instance = at;
            c.instanceCount = 1;
            list.commands.push_back(c);
        }
    } else {
        // Read by a test or a tool, or drawn by a backend that keeps no
        // store: the vertices themselves, as the drawing recorded them.
        MeshInstance instance;
        instance.modelView = m;
        for (const Kept::Draw& d : kept.draws) {
            DrawState state = d.state;
            state.projection = stateFor(d.state.topology).projection;
            const Space out = reserve(state, d.count, d.count);
            for (std::uint32_t i = 0; i < d.count; ++i) {
                out.vertices[i] = eyeVertex(r.store, instance, false, r.store.indices[d.first + i]);
                out.indices[i] = out.base + i;
            }
        }
    }
    leave(kept.after);
}

} // namespace

StoredId storeDrawing(const std::function<void()>& draw, unsigned flags)
{
    Recorder& r = rec();
    std::array<double, 12> inverse;
    if (r.compiling != 0 || r.inRun || r.calledMeshes != nullptr || r.mode != kModelView || r.state.polygon != kFill ||
        !invertAffine(r.modelView.back(), inverse)) {
        draw();
        return 0;
    }
    const Matrix at = r.modelView.back();
    const Matrix projection = r.projection.back();
    const State start = r.state;
    const std::vector<Matrix> stack = r.modelView;
    const std::vector<SavedAttrib> attribs = r.attribStack;
    const unsigned measured = lodMeasurements();

    DrawList captured;
    std::vector<unsigned> called;
    {
        ListCapture capture;
        r.calledMeshes = &called;
        // What the drawing takes from before it shows as NaN.
        const float nan = std::nanf("");
        r.state.colour[0] = r.state.colour[1] = r.state.colour[2] = r.state.colour[3] = nan;
        r.state.uv[0] = r.state.uv[1] = nan;
        draw();
        r.calledMeshes = nullptr;
        captured = std::move(capture.list());
    }
    const bool balanced = r.modelView.size() == stack.size() && r.modelView.back() == at &&
                          r.attribStack.size() == attribs.size() && !r.inRun && r.mode == kModelView &&
                          r.projection.back() == projection;
    if (!balanced || !keepable(captured, projection)) {
        r.state = start;
        r.modelView = stack;
        r.attribStack = attribs;
        draw();
        return 0;
    }

    Kept kept;
    kept.epoch = r.storeEpoch;
    kept.sizeDependent = lodMeasurements() != measured;
    kept.after = r.state;
    kept.meshes = meshesHeld(std::move(called));
    const bool dropUnseen = (flags & kSameParallelView) != 0 && parallel(projection);
    const std::array<int, 4> viewport = r.viewportBox;
    if (dropUnseen) {
        // Under a parallel projection a wide line's offsets do not change as
        // it is moved sideways: laid out once, as the frame would lay it out.
        DrawCommand v;
        v.kind = CommandKind::kViewport;
        v.x = viewport[0];
        v.y = viewport[1];
        v.width = viewport[2];
        v.height = viewport[3];
        captured.commands.insert(captured.commands.begin(), v);
        wideLinesToTriangles(captured);
        captured.commands.erase(captured.commands.begin());
    }

    MeshStore& store = r.store;
    const auto base = static_cast<std::uint32_t>(store.vertices.size());
    // Each draw's vertices go in as its indices first meet them, so that a
    // draw's vertices lie together in the store (a draw moved on the CPU
    // copies the range its indices span), and those of left-out triangles
    // are not kept.
    constexpr std::uint32_t kNone = ~0u;
    std::vector<std::uint32_t> storedAt(captured.vertices.size(), kNone);
    std::vector<std::uint32_t> touched;
    auto index = [&](std::uint32_t v) {
        if (storedAt[v] == kNone) {
            const DrawVertex& in = captured.vertices[v];
            DrawVertex o = in;
            const double x = in.x, y = in.y, z = in.z;
            o.x = static_cast<float>(inverse[0] * x + inverse[1] * y + inverse[2] * z + inverse[3]);
            o.y = static_cast<float>(inverse[4] * x + inverse[5] * y + inverse[6] * z + inverse[7]);
            o.z = static_cast<float>(inverse[8] * x + inverse[9] * y + inverse[10] * z + inverse[11]);
            if (std::isnan(o.u) || std::isnan(o.v)) {
                o.u = o.v = 0.0f;  // untextured: never read
            }
            storedAt[v] = static_cast<std::uint32_t>(store.vertices.size());
            store.vertices.push_back(o);
            touched.push_back(v);
        }
        store.indices.push_back(storedAt[v]);
    };
    for (const DrawCommand& c : captured.commands) {
        for (const std::uint32_t v : touched) {
            storedAt[v] = kNone;
        }
        touched.clear();
        const auto first = static_cast<std::uint32_t>(store.indices.size());
        const std::uint32_t* from = captured.indices.data() + c.first;
        if (dropUnseen && c.state.topology == Topology::kTriangles) {
            for (std::uint32_t k = 0; k + 2 < c.count; k += 3) {
                const double area = windowArea(projection, viewport, captured.vertices[from[k]],
                                               captured.vertices[from[k + 1]], captured.vertices[from[k + 2]]);
                // Edge on covers nothing; facing away is culled, and a
                // parallel projection moved sideways never turns it.
                if (std::fabs(area) < 1e-6 || (c.state.cull && area < 0.0)) {
                    continue;
                }
                for (int j = 0; j < 3; ++j) {
                    index(from[k + j]);
                }
            }
        } else {
            for (std::uint32_t k = 0; k < c.count; ++k) {
                index(from[k]);
            }
        }
        const auto count = static_cast<std::uint32_t>(store.indices.size()) - first;
        if (count == 0) {
            continue;
        }
        DrawState state = c.state;
        state.projection = 0;
        if (!kept.draws.empty() && kept.draws.back().state == state &&
            kept.draws.back().first + kept.draws.back().count == first) {
            kept.draws.back().count += count;
        } else {
            kept.draws.push_back({state, first, count});
        }
    }
    ++store.version;
    kept.vertices = static_cast<std::uint32_t>(store.vertices.size()) - base;
    kept.indices = 0;
    for (const Kept::Draw& d : kept.draws) {
        kept.indices += d.count;
    }

    Table& t = table();
    // Drawings of a store since emptied are gone.
    for (auto it = t.kept.begin(); it != t.kept.end();) {
        it = it->second.epoch != r.storeEpoch ? t.kept.erase(it) : std::next(it);
    }
    const StoredId id = t.next++;
    const Kept& placed = t.kept.emplace(id, std::move(kept)).first->second;
    r.state = start;
    place(placed);
    return id;
}

bool storedDrawingValid(StoredId id)
{
    return find(id) != nullptr;
}

bool drawStoredDrawing(StoredId id)
{
    const Kept* kept = find(id);
    if (kept == nullptr || rec().compiling != 0 || rec().inRun) {
        return false;
    }
    place(*kept);
    return true;
}

void releaseStoredDrawing(StoredId id)
{
    Table& t = table();
    const auto at = t.kept.find(id);
    if (at == t.kept.end()) {
        return;
    }
    if (at->second.epoch == rec().storeEpoch) {
        rec().storeGarbage += at->second.vertices;
    }
    t.kept.erase(at);
}

StoredInfo storedDrawingInfo(StoredId id)
{
    StoredInfo info;
    if (const Kept* kept = find(id)) {
        info.vertices = kept->vertices;
        info.indices = kept->indices;
        info.draws = static_cast<std::uint32_t>(kept->draws.size());
        info.sizeDependent = kept->sizeDependent;
    }
    return info;
}

StateKey stateKey()
{
    const State& s = rec().state;
    std::uint32_t lineWidth;
    std::uint32_t pointSize;
    std::memcpy(&lineWidth, &s.lineWidth, sizeof lineWidth);
    std::memcpy(&pointSize, &s.pointSize, sizeof pointSize);
    const std::uint32_t switches = (s.blend ? 1u : 0u) | (s.depthTest ? 2u : 0u) | (s.cull ? 4u : 0u) |
                                   (s.texturing ? 8u : 0u) | (s.fog ? 16u : 0u) | (s.dither ? 32u : 0u) |
                                   (static_cast<std::uint32_t>(s.shade) << 8) |
                                   (static_cast<std::uint32_t>(s.polygon) << 16);
    return {switches, s.texture, lineWidth, pointSize, s.listBase, 0u};
}

} // namespace stompwick::rc
