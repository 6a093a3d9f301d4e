/*
 * Rewrites draw lists so that they need fewer commands or no meshes. expandMeshDraws returns a
 * copy in which mesh draws have become plain draws over vertices moved on the CPU. batchDraws
 * changes its list in place: a Batcher regroups draws whose order does not matter and keeps the
 * rest in sequence, leaving often repeated meshes as instanced draws and expanding the others into
 * the list's own vertices. Both get moved vertices from eyeVertex and drop mesh draws when the
 * list has no mesh store.
 */
#include "render/draw_list.h"

#include <cstddef>
#include <map>

namespace stompwick {

DrawList expandMeshDraws(const DrawList& list)
{
    // The copied vertices and indices stay, because plain draws are passed on with their old
    // offsets; new ones are appended behind them.
    DrawList out = list;
    out.commands.clear();
    out.instances.clear();
    out.meshes = nullptr;
    for (const DrawCommand& c : list.commands) {
        if (c.kind != CommandKind::kMesh) {
            out.commands.push_back(c);
            continue;
        }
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
                // The index goes in before its vertex, so the vertex count is the slot about to be
                // filled: with 100 vertices present, index 100 is pushed, then vertex 100.
                out.indices.push_back(static_cast<std::uint32_t>(out.vertices.size()));
                out.vertices.push_back(eyeVertex(*list.meshes, instance, c.instanceColour, list.meshes->indices[c.first + i]));
            }
            out.commands.push_back(d);
        }
    }
    return out;
}

namespace {

// The depth test decides which of these opaque draws is seen, so they may change places. Blending
// depends on what was drawn before, and without a depth test the later draw wins, so such draws
// must keep their order.
bool batchable(const DrawCommand& c)
{
    return DrawList::isDraw(c) && !c.state.blend && c.state.depthTest;
}

// What makes two mesh draws one instanced draw.
struct MeshKey {
    // What differs from placing to placing is in MeshInstance and not in the key. The defaulted
    // comparison supplies both the map's ordering and the == that mesh() uses.
    std::uint32_t first, count;
    bool instanceColour;
    DrawState state;
    auto operator<=>(const MeshKey&) const = default;
};

MeshKey keyOf(const DrawCommand& c)
{
    return {c.first, c.count, c.instanceColour, c.state};
}

// A mesh drawn this few times with this few indices costs less moved on
// the CPU and sent with the frame's own vertices than as a draw of its own.
constexpr std::uint32_t kLeastInstancedIndices = 384;

// Exactly 384 is still expanded: a mesh of 36 indices placed 10 times gives 360 and is expanded,
// placed 11 times it gives 396 and stays a draw.
bool worthADraw(std::uint32_t indices, std::uint32_t instances)
{
    return indices * instances > kLeastInstancedIndices;
}

// Meant for one run: the new commands, instances and indices grow in separate vectors while the
// old ones are still being read. Vertices are the exception, appended straight to the list, which
// leaves existing indices valid.
class Batcher {
public:
    explicit Batcher(DrawList& list)
        : list_(list)
    {
    }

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
        // Must come last, since the steps above read the old arrays through references and
        // pointers.
        list_.commands = std::move(commands_);
        list_.instances = std::move(instances_);
        list_.indices = std::move(indices_);
    }

private:
    // A draw of the list's own vertices (its indices copied), merged with
    // the draw before it when they share their state.
    void plain(const DrawState& state, const std::uint32_t* from, std::size_t count)
    {
        // Merging is possible because indices_ grows nowhere else: the range of a plain draw at
        // the back ends exactly where the new indices go.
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
            for (std::uint32_t at = low; at <= high; ++at) {
                list_.vertices.push_back(eyeVertex(store, placings[k], c.instanceColour, at));
            }
            for (std::uint32_t i = 0; i < c.count; ++i) {
                // Moves the index from the store to the copied range. With low = 20 and base =
                // 500, store index 22 becomes 502.
                out.push_back(base + store.indices[c.first + i] - low);
            }
        }
    }

    void mesh(const DrawCommand& c, const MeshInstance* placings, std::uint32_t n)
    {
        if (!commands_.empty()) {
            DrawCommand& last = commands_.back();
            // Only mesh() appends to instances_, so the last mesh draw's placings end where the
            // new ones begin and raising its count is enough.
            if (last.kind == CommandKind::kMesh && keyOf(last) == keyOf(c)) {
                instances_.insert(instances_.end(), placings, placings + n);
                last.instanceCount += n;
                return;
            }
        }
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
            if (worthADraw(c.count, c.instanceCount)) {
                mesh(c, placings, c.instanceCount);
            } else {
                scratch_.clear();
                expand(c, placings, c.instanceCount, scratch_);
                plain(c.state, scratch_.data(), scratch_.size());
            }
        } else {
            // Other commands pass unchanged and, being last now, stop later draws from merging
            // across them.
            commands_.push_back(c);
        }
    }

    // Inside a stretch: one draw per state for the list's own vertices and
    // the meshes drawn too seldom for a draw, then one per mesh and state.
    void stretch(std::size_t from, std::size_t to)
    {
        const std::vector<DrawCommand>& in = list_.commands;
        std::map<MeshKey, std::size_t> meshGroupOf;
        std::vector<std::vector<std::uint32_t>> meshGroups;
        // Entries for other kinds of command stay 0 and mean nothing, so the kind is checked
        // before one is read.
        std::vector<std::size_t> groupOf(to - from);  // each mesh draw's group
        for (std::size_t k = from; k < to; ++k) {
            if (in[k].kind == CommandKind::kMesh && list_.meshes != nullptr) {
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
        // The returned reference holds until a new state is added, which may move plainGroups;
        // callers use it at once.
        auto plainGroup = [&](const DrawState& state) -> std::vector<std::uint32_t>& {
            const auto [at, fresh] = plainGroupOf.emplace(state, plainGroups.size());
            if (fresh) {
                plainGroups.push_back({state, {}});
            }
            return plainGroups[at->second].second;
        };
        for (std::size_t g = 0; g < meshGroups.size(); ++g) {
            std::uint32_t placings = 0;
            for (const std::uint32_t k : meshGroups[g]) {
                placings += in[k].instanceCount;
            }
            // Judged over the whole group: 12 single placings of a 36-index mesh make 432 and earn
            // one draw, though each alone would not.
            drawn[g] = worthADraw(in[meshGroups[g].front()].count, placings);
        }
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
        for (std::size_t g = 0; g < meshGroups.size(); ++g) {
            if (!drawn[g]) {
                continue;
            }
            // The members share a key and come one after another, so mesh() joins them into one
            // command.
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
    bool any = false;
    for (const DrawCommand& c : list.commands) {
        any = any || c.kind == CommandKind::kMesh;
    }
    // A list without mesh draws is left untouched, so its plain draws are not merged either.
    if (any) {
        Batcher(list).run();
    }
}

} // namespace stompwick
