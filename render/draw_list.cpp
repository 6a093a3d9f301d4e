/*
 * Rewrites a recorded draw list into another that gives the same picture. One function returns a
 * copy whose mesh draws are unrolled into plain vertices; the other two change the list in place,
 * one by merging draws, the other by turning wide lines into triangles. Draws are ranges of
 * indices, and new vertices go at the end, so indices already recorded stay valid. Merging builds
 * commands, instances and indices beside the old ones and swaps them in once the old are no longer
 * read.
 */
#include "render/draw_list.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <map>

namespace stompwick {

// The input is left untouched. Each placing becomes a draw of its own: a mesh draw of 6 indices at
// 2 instances gives two draws and 12 new vertices.
DrawList expandMeshDraws(const DrawList& list)
{
    // The copied vertices and indices stay, since the plain draws passed through below still refer
    // to them by position; only what mesh draws need is emptied.
    DrawList out = list;
    out.commands.clear();
    out.instances.clear();
    out.meshes = nullptr;
    for (const DrawCommand& c : list.commands) {
        if (c.kind != CommandKind::kMesh) {
            out.commands.push_back(c);
            continue;
        }
        // Without a store there is nothing to read the vertices from, so the mesh draw is dropped.
        if (list.meshes == nullptr) {
            continue;
        }
        for (std::uint32_t k = 0; k < c.instanceCount; ++k) {
            const MeshInstance& instance = list.instances[c.instance + k];
            // Each index brings its own copy of its vertex, as a draw merged
            // from several runs would hold them.
            DrawCommand d;
            d.kind = CommandKind::kDraw;
            d.state = c.state;
            d.first = static_cast<std::uint32_t>(out.indices.size());
            d.count = c.count;
            for (std::uint32_t i = 0; i < c.count; ++i) {
                // The index is pushed before its vertex, while the vector's size is still the
                // position that vertex will take.
                out.indices.push_back(static_cast<std::uint32_t>(out.vertices.size()));
                out.vertices.push_back(eyeVertex(*list.meshes, instance, c.instanceColour, list.meshes->indices[c.first + i]));
            }
            out.commands.push_back(d);
        }
    }
    return out;
}

namespace {

// Viewports, scissors, clears and markers fail this test too, so each of them ends a stretch and
// no draw is moved across it.
bool batchable(const DrawCommand& c)
{
    return DrawList::isDraw(c) && !c.state.blend && c.state.depthTest;
}

// What makes two mesh draws one instanced draw.
struct MeshKey {
    std::uint32_t first, count;
    bool instanceColour;
    DrawState state;
    auto operator<=>(const MeshKey&) const = default;
};

// The instance range is left out, as it is what may differ between draws that are joined.
MeshKey keyOf(const DrawCommand& c)
{
    return {c.first, c.count, c.instanceColour, c.state};
}

// A mesh drawn this few times with this few indices costs less moved on
// the CPU and sent with the frame's own vertices than as a draw of its own.
constexpr std::uint32_t kLeastInstancedIndices = 384;

// The limit itself still goes to the CPU: 36 indices at 10 placings are 360 and are moved, at 11
// placings they are 396 and get a draw.
bool worthADraw(std::uint32_t indices, std::uint32_t instances)
{
    return indices * instances > kLeastInstancedIndices;
}

// Serves for one run, which moves its results out into the list. The list is held by reference and
// must outlive it.
class Batcher {
public:
    explicit Batcher(DrawList& list)
        : list_(list)
    {
    }

    // Splits the commands into stretches of batchable draws, which stretch may reorder, and the
    // commands between them, which single handles one at a time.
    void run()
    {
        const std::vector<DrawCommand>& in = list_.commands;
        std::size_t i = 0;
        while (i < in.size()) {
            if (!batchable(in[i])) {
                single(in[i]);
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < in.size() && batchable(in[end])) {
                ++end;
            }
            stretch(i, end);
            i = end;
        }
        // Put in place only now, because until here the old commands are being read, and with them
        // the index and instance ranges they name. The vertices need no such swap: expand only
        // adds to their end.
        list_.commands = std::move(commands_);
        list_.instances = std::move(instances_);
        list_.indices = std::move(indices_);
    }

private:
    // A draw of the list's own vertices (its indices copied), merged with
    // the draw before it when they share their state.
    void plain(const DrawState& state, const std::uint32_t* from, std::size_t count)
    {
        // Extending the last command is enough to merge: indices are appended nowhere else, so the
        // last plain draw's range ends where the new indices go. Any other command in between
        // forces a new draw, which keeps the order.
        if (commands_.empty() || commands_.back().kind != CommandKind::kDraw || !(commands_.back().state == state)) {
            DrawCommand d;
            d.kind = CommandKind::kDraw;
            d.state = state;
            d.first = static_cast<std::uint32_t>(indices_.size());
            commands_.push_back(d);
        }
        indices_.insert(indices_.end(), from, from + count);
        commands_.back().count += static_cast<std::uint32_t>(count);
    }

    // A mesh draw's placings moved on the CPU into the list's vertices.
    void expand(const DrawCommand& c, const MeshInstance* placings, std::uint32_t n, std::vector<std::uint32_t>& out)
    {
        const MeshStore& store = *list_.meshes;
        for (std::uint32_t k = 0; k < n; ++k) {
            // Taken anew for each placing, since each gets its own copy of the vertices.
            const auto base = static_cast<std::uint32_t>(list_.vertices.size());
            // The mesh's indices are few and close together: its vertices
            // are copied from the lowest to the highest it uses.
            std::uint32_t low = ~0u;
            std::uint32_t high = 0;
            for (std::uint32_t i = 0; i < c.count; ++i) {
                const std::uint32_t at = store.indices[c.first + i];
                low = at < low ? at : low;
                high = at > high ? at : high;
            }
            // With no indices, low stays at its largest value and high at 0, so nothing is copied.
            for (std::uint32_t at = low; at <= high; ++at) {
                list_.vertices.push_back(eyeVertex(store, placings[k], c.instanceColour, at));
            }
            for (std::uint32_t i = 0; i < c.count; ++i) {
                // Shifts the store's index to the copy. For indices 10, 12, 11 and a base of 100,
                // vertices 10 to 12 land at 100 to 102, and the indices become 100, 102, 101.
                out.push_back(base + store.indices[c.first + i] - low);
            }
        }
    }

    // Joins the draw before it when both have the same key. That draw's instances are then the
    // last ones in instances_, so adding to the end keeps its run unbroken.
    void mesh(const DrawCommand& c, const MeshInstance* placings, std::uint32_t n)
    {
        if (!commands_.empty()) {
            DrawCommand& last = commands_.back();
            if (last.kind == CommandKind::kMesh && keyOf(last) == keyOf(c)) {
                instances_.insert(instances_.end(), placings, placings + n);
                last.instanceCount += n;
                return;
            }
        }
        // The copy keeps the mesh's index range and state, but its instance range must point into
        // the new vector, not the list's old one.
        DrawCommand d = c;
        d.instance = static_cast<std::uint32_t>(instances_.size());
        d.instanceCount = n;
        instances_.insert(instances_.end(), placings, placings + n);
        commands_.push_back(d);
    }

    // Outside a stretch every draw keeps its place.
    void single(const DrawCommand& c)
    {
        if (c.kind == CommandKind::kDraw) {
            plain(c.state, list_.indices.data() + c.first, c.count);
        } else if (c.kind == CommandKind::kMesh) {
            if (list_.meshes == nullptr) {
                return;
            }
            const MeshInstance* placings = list_.instances.data() + c.instance;
            // Judged by this command's own instances, as neighbours are not counted together here.
            if (worthADraw(c.count, c.instanceCount)) {
                mesh(c, placings, c.instanceCount);
            } else {
                // The indices are gathered aside because plain decides whether they extend the
                // last draw or start a new one. The buffer is kept between calls to reuse its
                // memory.
                scratch_.clear();
                expand(c, placings, c.instanceCount, scratch_);
                plain(c.state, scratch_.data(), scratch_.size());
            }
        } else {
            // Being the last command now, it also stops the draws on either side of it from
            // merging.
            commands_.push_back(c);
        }
    }

    // Inside a stretch: one draw per state for the list's own vertices and
    // the meshes drawn too seldom for a draw, then one per mesh and state.
    void stretch(std::size_t from, std::size_t to)
    {
        const std::vector<DrawCommand>& in = list_.commands;
        // The map only finds a group; the groups lie in a vector in order of first appearance,
        // which is the order they are drawn in.
        std::map<MeshKey, std::size_t> meshGroupOf;
        std::vector<std::vector<std::uint32_t>> meshGroups;
        std::vector<std::size_t> groupOf(to - from);  // each mesh draw's group
        for (std::size_t k = from; k < to; ++k) {
            if (in[k].kind == CommandKind::kMesh && list_.meshes != nullptr) {
                // If the key is already there, emplace changes nothing and returns the existing
                // group's number.
                const auto [at, fresh] = meshGroupOf.emplace(keyOf(in[k]), meshGroups.size());
                if (fresh) {
                    meshGroups.emplace_back();
                }
                meshGroups[at->second].push_back(static_cast<std::uint32_t>(k));
                groupOf[k - from] = at->second;
            }
        }
        std::vector<bool> drawn(meshGroups.size(), false);
        std::map<DrawState, std::size_t> plainGroupOf;
        std::vector<std::pair<DrawState, std::vector<std::uint32_t>>> plainGroups;
        // The reference returned points into plainGroups and lasts only until another state adds a
        // group, so it is used at once and not kept.
        auto plainGroup = [&](const DrawState& state) -> std::vector<std::uint32_t>& {
            const auto [at, fresh] = plainGroupOf.emplace(state, plainGroups.size());
            if (fresh) {
                plainGroups.push_back({state, {}});
            }
            return plainGroups[at->second].second;
        };
        // Placings are summed over the whole group before deciding. A mesh of 36 indices drawn
        // with 5, 4 and 2 instances counts 11 placings, 396 indices, and earns a draw none of the
        // three would get alone.
        for (std::size_t g = 0; g < meshGroups.size(); ++g) {
            std::uint32_t placings = 0;
            for (const std::uint32_t k : meshGroups[g]) {
                placings += in[k].instanceCount;
            }
            drawn[g] = worthADraw(in[meshGroups[g].front()].count, placings);
        }
        // Goes through the stretch in its recorded order, so that within one state the draws keep
        // their order, moved meshes included.
        for (std::size_t k = from; k < to; ++k) {
            const DrawCommand& c = in[k];
            if (c.kind == CommandKind::kDraw) {
                std::vector<std::uint32_t>& out = plainGroup(c.state);
                out.insert(out.end(), list_.indices.begin() + c.first, list_.indices.begin() + c.first + c.count);
            } else if (c.kind == CommandKind::kMesh && list_.meshes != nullptr && !drawn[groupOf[k - from]]) {
                expand(c, list_.instances.data() + c.instance, c.instanceCount, plainGroup(c.state));
            }
        }
        for (const auto& [state, indices] : plainGroups) {
            plain(state, indices.data(), indices.size());
        }
        // A group's members are passed one after another and share a key, so mesh joins them into
        // a single instanced draw.
        for (std::size_t g = 0; g < meshGroups.size(); ++g) {
            if (!drawn[g]) {
                continue;
            }
            for (const std::uint32_t k : meshGroups[g]) {
                const DrawCommand& c = in[k];
                mesh(c, list_.instances.data() + c.instance, c.instanceCount);
            }
        }
    }

    DrawList& list_;
    std::vector<DrawCommand> commands_;
    std::vector<MeshInstance> instances_;
    std::vector<std::uint32_t> indices_;
    std::vector<std::uint32_t> scratch_;
};

} // namespace

void batchDraws(DrawList& list)
{
    // A list without mesh draws is left exactly as it was recorded.
    bool any = false;
    for (const DrawCommand& c : list.commands) {
        any = any || c.kind == CommandKind::kMesh;
    }
    if (any) {
        Batcher(list).run();
    }
}

namespace {

using Matrix4 = std::array<float, 16>;

// The inverse of a column-major 4x4 matrix, in double; false if it has none.
bool invert(const Matrix4& m, std::array<double, 16>& out)
{
    // Double precision limits the rounding error in the sums of products below, whose terms may
    // nearly cancel.
    std::array<double, 16> a;
    for (int i = 0; i < 16; ++i) {
        a[i] = m[i];
    }
    std::array<double, 16> inv;
    // The entries are first the signed 3x3 minors of the adjugate; dividing them by the
    // determinant at the end gives the inverse.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Reuses four of the minors just found, so the determinant needs no further expansion. On
    // failure out is not written.
    const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    if (det == 0.0 || !std::isfinite(det)) {
        return false;
    }
    for (int i = 0; i < 16; ++i) {
        out[i] = inv[i] / det;
    }
    return true;
}

// Lays out one wide line draw as triangles at the end of the list's
// vertices and indices.
class WideLines {
public:
    // NDC spans 2 units across the viewport, so a pixel is 2 / size and half the line's width is
    // width / size: a width of 4 in 800 pixels gives 0.005, or 2 pixels to each side. A size of 0
    // is taken as 1 to avoid dividing by it.
    WideLines(DrawList& list, const std::array<int, 4>& viewport, float width, const Matrix4& projection,
              const std::array<double, 16>& inverse)
        : list_(list), vp_(viewport), p_(projection), inverse_(inverse),
          halfX_(width / static_cast<float>(viewport[2] > 0 ? viewport[2] : 1)),
          halfY_(width / static_cast<float>(viewport[3] > 0 ? viewport[3] : 1))
    {
    }

    // The segment a-b as two triangles a0 b0 b1, a0 b1 a1.
    void segment(const DrawVertex& a, const DrawVertex& b)
    {
        const Clip ca = toClip(a);
        const Clip cb = toClip(b);
        // The direction in window pixels decides the offset's axis; the
        // offset is in NDC, scaled by w to stay in clip space, and taken
        // back into eye space through the projection's inverse.
        const float dx = (cb.x / cb.w - ca.x / ca.w) * static_cast<float>(vp_[2]);
        // Both differences come out at twice their length in pixels, which does not matter as they
        // are only compared.
        const float dy = (cb.y / cb.w - ca.y / ca.w) * static_cast<float>(vp_[3]);
        // A segment of no length counts as x-major; its triangles have no area.
        const bool xMajor = std::fabs(dx) >= std::fabs(dy);
        const float ox = xMajor ? 0.0f : halfX_;
        const float oy = xMajor ? halfY_ : 0.0f;
        const auto base = static_cast<std::uint32_t>(list_.vertices.size());
        list_.vertices.push_back(shifted(a, ca.w, ox, oy, -1.0f));
        list_.vertices.push_back(shifted(a, ca.w, ox, oy, 1.0f));
        list_.vertices.push_back(shifted(b, cb.w, ox, oy, -1.0f));
        list_.vertices.push_back(shifted(b, cb.w, ox, oy, 1.0f));
        // a0 a1 b0 b1
        for (const std::uint32_t k : {0u, 2u, 3u, 0u, 3u, 1u}) {
            list_.indices.push_back(base + k);
        }
    }

private:
    // Clip z is left out: neither the direction nor the offset needs it.
    struct Clip {
        float x, y, w;
    };

    Clip toClip(const DrawVertex& v) const
    {
        const Matrix4& p = p_;
        return {p[0] * v.x + p[4] * v.y + p[8] * v.z + p[12], p[1] * v.x + p[5] * v.y + p[9] * v.z + p[13],
                p[3] * v.x + p[7] * v.y + p[11] * v.z + p[15]};
    }

    // The vertex moved by sign * (ox, oy) * w in clip space.
    DrawVertex shifted(const DrawVertex& v, float w, float ox, float oy, float sign) const
    {
        // Only clip x and y change, so the first two columns of the inverse give the whole move in
        // eye space. The eye-space w is taken to stay 1, as it does for the usual perspective and
        // orthographic projections.
        const double cx = static_cast<double>(sign * ox * w);
        const double cy = static_cast<double>(sign * oy * w);
        const std::array<double, 16>& q = inverse_;
        DrawVertex out = v;
        out.x = static_cast<float>(v.x + q[0] * cx + q[4] * cy);
        out.y = static_cast<float>(v.y + q[1] * cx + q[5] * cy);
        out.z = static_cast<float>(v.z + q[2] * cx + q[6] * cy);
        return out;
    }

    DrawList& list_;
    std::array<int, 4> vp_;
    // The projection and its inverse are only referred to, so the caller's copies must live as
    // long as this object.
    const Matrix4& p_;
    const std::array<double, 16>& inverse_;
    float halfX_;
    float halfY_;
};

} // namespace

void wideLinesToTriangles(DrawList& list)
{
    bool known = false;
    std::array<int, 4> viewport = {0, 0, 0, 0};
    // The list's vectors grow as lines are laid out: commands are copied
    // out before the vertices they refer to move.
    for (std::size_t n = 0; n < list.commands.size(); ++n) {
        const DrawCommand c = list.commands[n];
        if (c.kind == CommandKind::kViewport) {
            viewport = {c.x, c.y, c.width, c.height};
            known = true;
            continue;
        }
        // Widths round to whole pixels, halves upwards: 1.01 becomes 1 and the line is left alone,
        // 1.5 becomes 2 and is laid out.
        const float width = std::round(c.state.lineWidth);
        if (!known || !DrawList::isDraw(c) || c.state.topology != Topology::kLines || width < 2.0f) {
            continue;
        }
        const bool mesh = c.kind == CommandKind::kMesh;
        if (mesh && list.meshes == nullptr) {
            continue;
        }
        const Matrix4 projection = list.projections[static_cast<std::size_t>(c.state.projection)];
        std::array<double, 16> inverse;
        // With no inverse the offset cannot be brought back into eye space, so the draw stays a
        // line.
        if (!invert(projection, inverse)) {
            continue;
        }
        WideLines lines(list, viewport, width, projection, inverse);
        const auto first = static_cast<std::uint32_t>(list.indices.size());
        // A mesh's lines are laid out at each of its placings.
        const std::uint32_t placings = mesh ? c.instanceCount : 1;
        for (std::uint32_t k = 0; k < placings; ++k) {
            // Written as i + 1 < count so that a count of 0 does not wrap round; an odd index left
            // at the end is ignored.
            for (std::uint32_t i = 0; i + 1 < c.count; i += 2) {
                if (mesh) {
                    const MeshInstance& instance = list.instances[c.instance + k];
                    const std::uint32_t* index = list.meshes->indices.data() + c.first;
                    lines.segment(eyeVertex(*list.meshes, instance, c.instanceColour, index[i]),
                                  eyeVertex(*list.meshes, instance, c.instanceColour, index[i + 1]));
                } else {
                    // Copies, not references: segment adds to the same vector, and its growth
                    // could move the vertices while they are still being read.
                    const DrawVertex a = list.vertices[list.indices[c.first + i]];
                    const DrawVertex b = list.vertices[list.indices[c.first + i + 1]];
                    lines.segment(a, b);
                }
            }
        }
        // The command is rewritten where it stands. A mesh draw of 4 indices at 3 placings becomes
        // a plain draw of 36 indices, 6 for each of its 6 segments.
        DrawCommand& d = list.commands[n];
        d.kind = CommandKind::kDraw;
        d.state.topology = Topology::kTriangles;
        d.state.lineWidth = 0.0f;
        // The winding of the triangles depends on which way the segment runs, so culling would
        // remove some of them.
        d.state.cull = false;
        d.first = first;
        d.count = static_cast<std::uint32_t>(list.indices.size()) - first;
        d.instance = 0;
        d.instanceCount = 0;
        d.instanceColour = false;
    }
}

} // namespace stompwick
