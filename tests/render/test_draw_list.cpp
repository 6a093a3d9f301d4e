// Models drawn from the mesh store: what the frame's list holds when the
// meshes come from the store, that those draws stand for exactly the
// vertices the recorder would have written, and what batching makes of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "render/draw_list.h"
#include "render/record.h"

namespace stompwick {
namespace {

class StoreTest : public ::testing::Test {
protected:
    StoreTest()
    {
        rc::resetContext(100, 100);
        rc::matrixMode(rc::kProjection);
        rc::ortho(-10, 10, -10, 10, -10, 10);
        rc::matrixMode(rc::kModelView);
        rc::enable(rc::kDepthTest);
        big_ = grid(12, true);      // 144 quads in their own colours: worth a draw
        tinted_ = grid(12, false);  // the same in the caller's colour
        small_ = grid(1, true);     // one quad: cheaper moved on the CPU
    }
    ~StoreTest() override
    {
        rc::drawMeshesFromStore(false);
        rc::resetContext(100, 100);
    }

    // A mesh of n x n quads over the unit square, shaded by position.
    static unsigned grid(int n, bool ownColours)
    {
        const unsigned id = rc::genMeshes(1);
        rc::newMesh(id);
        rc::begin(rc::kQuads);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                const float x = static_cast<float>(i) / n;
                const float y = static_cast<float>(j) / n;
                const float d = 1.0f / n;
                if (ownColours) {
                    rc::color3f(x, y, 0.5f);
                }
                rc::vertex3f(x, y, 0);
                rc::vertex3f(x + d, y, 0);
                rc::vertex3f(x + d, y + d, 0.1f);
                rc::vertex3f(x, y + d, 0.1f);
            }
        }
        rc::end();
        rc::endMesh();
        return id;
    }

    // A scene of models at several placings, with a blended quad between.
    void scene() const
    {
        const unsigned order[] = {big_, tinted_, small_, big_, small_, tinted_, big_};
        for (int k = 0; k < 7; ++k) {
            rc::pushMatrix();
            rc::translatef(static_cast<float>(k) - 3.0f, 0.5f * k, 0);
            rc::rotatef(20.0f * k, 0, 0, 1);
            rc::color3f(0.1f * k, 0.2f, 0.3f);
            rc::callMesh(order[k]);
            rc::popMatrix();
            if (k == 4) {
                rc::enable(rc::kBlend);
                rc::begin(rc::kTriangles);
                rc::vertex3f(0, 0, 1);
                rc::vertex3f(1, 0, 1);
                rc::vertex3f(0, 1, 1);
                rc::end();
                rc::disable(rc::kBlend);
            }
        }
    }

    // Every triangle the list draws, as its three vertices in draw order.
    static std::vector<DrawVertex> soup(const DrawList& list)
    {
        const DrawList flat = expandMeshDraws(list);
        std::vector<DrawVertex> out;
        for (const DrawCommand& c : flat.commands) {
            if (c.kind == CommandKind::kDraw) {
                for (std::uint32_t i = 0; i < c.count; ++i) {
                    out.push_back(flat.vertices[flat.indices[c.first + i]]);
                }
            }
        }
        return out;
    }

    static bool same(const DrawVertex& a, const DrawVertex& b)
    {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }

    unsigned big_ = 0;
    unsigned tinted_ = 0;
    unsigned small_ = 0;
};

TEST_F(StoreTest, StoreDrawsStandForTheVerticesTheRecorderWouldWrite)
{
    rc::drawMeshesFromStore(false);
    rc::beginList();
    scene();
    const DrawList plain = rc::currentList();

    rc::drawMeshesFromStore(true);
    rc::beginList();
    scene();
    const DrawList stored = rc::currentList();

    int meshDraws = 0;
    for (const DrawCommand& c : stored.commands) {
        meshDraws += c.kind == CommandKind::kMesh ? 1 : 0;
    }
    EXPECT_EQ(meshDraws, 7) << "one store draw per call";
    EXPECT_EQ(stored.instances.size(), 7u);
    EXPECT_LT(stored.vertices.size(), 10u) << "only the blended triangle is sent with the frame";

    // Bit for bit, in the same order: the store changes where the vertices
    // are moved, not what they become.
    const std::vector<DrawVertex> want = soup(plain);
    const std::vector<DrawVertex> got = soup(stored);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_TRUE(same(got[i], want[i])) << "vertex " << i;
    }

    // A captured list is for reading: it holds the vertices themselves.
    rc::ListCapture capture;
    scene();
    for (const DrawCommand& c : capture.list().commands) {
        EXPECT_NE(c.kind, CommandKind::kMesh);
    }
}

TEST_F(StoreTest, BatchingGroupsPlacingsWithinOpaqueStretchesAndKeepsTheRest)
{
    rc::drawMeshesFromStore(true);
    rc::beginList();
    scene();
    DrawList list = rc::currentList();
    const std::vector<DrawVertex> before = soup(list);
    batchDraws(list);

    // Before the blended triangle: big twice (one instanced draw), tinted
    // once (still worth its own draw), small twice (moved on the CPU into the
    // frame's own vertices). After it: tinted and big once each.
    struct Seen {
        CommandKind kind;
        bool blend;
        std::uint32_t placings;
    };
    std::vector<Seen> seen;
    for (const DrawCommand& c : list.commands) {
        if (DrawList::isDraw(c)) {
            seen.push_back({c.kind, c.state.blend, c.kind == CommandKind::kMesh ? c.instanceCount : 0});
        }
    }
    const std::vector<Seen> want = {
        {CommandKind::kDraw, false, 0}, {CommandKind::kMesh, false, 2}, {CommandKind::kMesh, false, 1},
        {CommandKind::kDraw, true, 0},  {CommandKind::kMesh, false, 1}, {CommandKind::kMesh, false, 1},
    };
    ASSERT_EQ(seen.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(seen[i].kind, want[i].kind) << "draw " << i;
        EXPECT_EQ(seen[i].blend, want[i].blend) << "draw " << i;
        EXPECT_EQ(seen[i].placings, want[i].placings) << "draw " << i;
    }

    // The same triangles, each exactly once: only their order moved.
    const std::vector<DrawVertex> after = soup(list);
    ASSERT_EQ(after.size(), before.size());
    std::vector<bool> used(before.size() / 3, false);
    for (std::size_t t = 0; t + 2 < after.size(); t += 3) {
        bool found = false;
        for (std::size_t u = 0; u < used.size() && !found; ++u) {
            if (!used[u] && same(after[t], before[3 * u]) && same(after[t + 1], before[3 * u + 1]) &&
                same(after[t + 2], before[3 * u + 2])) {
                used[u] = true;
                found = true;
            }
        }
        ASSERT_TRUE(found) << "triangle " << t / 3 << " was not in the list before";
    }
}

TEST_F(StoreTest, AStoreDrawTakesItsPlacingsColourOnlyWhereTheMeshTakesTheCallers)
{
    rc::drawMeshesFromStore(true);
    rc::beginList();
    rc::color3f(0.25f, 0.5f, 0.75f);
    rc::callMesh(tinted_);
    rc::callMesh(big_);
    const DrawList list = rc::currentList();
    const DrawList flat = expandMeshDraws(list);
    std::vector<bool> instanceColour;
    for (const DrawCommand& c : list.commands) {
        if (c.kind == CommandKind::kMesh) {
            instanceColour.push_back(c.instanceColour);
        }
    }
    ASSERT_EQ(instanceColour, (std::vector<bool>{true, false}));
    const DrawCommand* tinted = nullptr;
    const DrawCommand* own = nullptr;
    for (const DrawCommand& c : flat.commands) {
        if (c.kind == CommandKind::kDraw) {
            (tinted == nullptr ? tinted : own) = &c;
        }
    }
    ASSERT_NE(own, nullptr);
    const DrawVertex& t = flat.vertices[flat.indices[tinted->first]];
    EXPECT_EQ(t.b, 0.75f);
    const DrawVertex& o = flat.vertices[flat.indices[own->first + own->count - 1]];
    EXPECT_NE(o.b, 0.75f);
    EXPECT_EQ(o.b, 0.5f);
}

// A mesh recorded again and again (a model rebuilt every frame) leaves its
// old vertices behind in the store; they are let go between frames, and a
// frame's draws always point at what the store holds.
TEST_F(StoreTest, TheStoreLetsGoOfMeshesRecordedAgainBetweenFrames)
{
    rc::drawMeshesFromStore(true);
    std::size_t most = 0;
    for (int frame = 0; frame < 400; ++frame) {
        rc::beginList();
        rc::newMesh(big_);
        rc::begin(rc::kQuads);
        for (int i = 0; i < 150; ++i) {
            rc::vertex3f(0.01f * frame, 0, 0);
            rc::vertex3f(1, 0, 0);
            rc::vertex3f(1, 1, 0);
            rc::vertex3f(0, 1, 0);
        }
        rc::end();
        rc::endMesh();
        rc::callMesh(small_);
        rc::callMesh(big_);
        const DrawList& list = rc::currentList();
        ASSERT_NE(list.meshes, nullptr);
        most = std::max(most, list.meshes->vertices.size());
        for (const DrawCommand& c : list.commands) {
            if (c.kind == CommandKind::kMesh) {
                ASSERT_LE(c.first + c.count, list.meshes->indices.size()) << "frame " << frame;
            }
        }
        // The rebuilt mesh is drawn as it is now, not as it was.
        const DrawList flat = expandMeshDraws(list);
        ASSERT_FALSE(flat.vertices.empty());
        EXPECT_FLOAT_EQ(flat.vertices[flat.indices[flat.commands.back().first]].x, 0.01f * frame);
    }
    // Kept whole, the store would end 400 times 600 vertices long.
    EXPECT_LT(most, 400u * 600u / 2) << "the store kept what was recorded again";
}

} // namespace
} // namespace stompwick
