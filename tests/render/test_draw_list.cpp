// Models drawn from the mesh store: what the frame's list holds when the
// meshes come from the store, that those draws stand for exactly the
// vertices the recorder would have written, and what batching makes of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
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
        // Every list starts depth-tested, as start-up leaves a frame's.
        rc::keepListStartState();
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

namespace stompwick {
namespace {

// Wide lines laid out as triangles before a backend sees them.
class WideLineTest : public ::testing::Test {
protected:
    WideLineTest() { rc::resetContext(kWidth, kHeight); }
    ~WideLineTest() override
    {
        rc::drawMeshesFromStore(false);
        rc::resetContext(kWidth, kHeight);
    }

    static constexpr int kWidth = 200;
    static constexpr int kHeight = 100;

    // Eye space to window pixels under the list's projection `p`.
    static std::array<double, 2> window(const DrawVertex& v, const std::array<float, 16>& p)
    {
        const double x = p[0] * v.x + p[4] * v.y + p[8] * v.z + p[12];
        const double y = p[1] * v.x + p[5] * v.y + p[9] * v.z + p[13];
        const double w = p[3] * v.x + p[7] * v.y + p[11] * v.z + p[15];
        return {(x / w + 1) * kWidth / 2, (y / w + 1) * kHeight / 2};
    }
};

TEST_F(WideLineTest, ASegmentBecomesTwoTrianglesOffsetAcrossItsMinorAxis)
{
    struct Case {
        bool perspective;
        float x0, y0, x1, y1;  // object space
        float width;
        float pixels;  // the width laid out, in whole pixels
    };
    const Case cases[] = {
        {false, -0.8f, 0.1f, 0.7f, 0.2f, 2.01f, 2}, // x-major
        {false, 0.1f, -0.8f, 0.3f, 0.9f, 3.0f, 3},  // y-major
        {false, -0.5f, -0.5f, 0.5f, 0.5f, 5.4f, 5}, // 45 degrees in object space, x-major on the wide window
        {true, -0.8f, 0.1f, 0.7f, -0.3f, 2.6f, 3},
        {true, 0.2f, -0.9f, 0.25f, 0.8f, 2.01f, 2},
    };
    for (const Case& c : cases) {
        rc::resetContext(kWidth, kHeight);
        rc::matrixMode(rc::kProjection);
        if (c.perspective) {
            rc::perspective(60, 2, 0.5, 10);
        }
        rc::matrixMode(rc::kModelView);
        if (c.perspective) {
            rc::translatef(0, 0, -2);
            rc::rotatef(30, 1, 0, 0);  // the ends at different depths
        }
        rc::ListCapture capture;
        rc::viewport(0, 0, kWidth, kHeight);
        rc::lineWidth(c.width);
        rc::color3f(1, 0.5f, 0);
        rc::begin(rc::kLines);
        rc::vertex2f(c.x0, c.y0);
        rc::vertex2f(c.x1, c.y1);
        rc::end();
        rc::marker(1);
        DrawList& list = capture.list();
        const DrawCommand line = list.commands[1];
        const DrawVertex a = list.vertices[list.indices[line.first]];
        const DrawVertex b = list.vertices[list.indices[line.first + 1]];
        wideLinesToTriangles(list);

        ASSERT_EQ(list.commands.size(), 3u);
        const DrawCommand& d = list.commands[1];
        EXPECT_EQ(d.kind, CommandKind::kDraw);
        EXPECT_EQ(d.state.topology, Topology::kTriangles);
        EXPECT_EQ(d.state.projection, line.state.projection);
        EXPECT_EQ(list.commands[2].kind, CommandKind::kMarker) << "the draw keeps its place";
        ASSERT_EQ(d.count, 6u);
        const std::array<float, 16>& p = list.projections[static_cast<std::size_t>(d.state.projection)];
        const std::array<double, 2> wa = window(a, p);
        const std::array<double, 2> wb = window(b, p);
        const bool xMajor = std::fabs(wb[0] - wa[0]) >= std::fabs(wb[1] - wa[1]);
        // a0 b0 b1, a0 b1 a1: each end moved by half the width either way.
        const DrawVertex* v[6];
        for (int k = 0; k < 6; ++k) {
            v[k] = &list.vertices[list.indices[d.first + static_cast<std::uint32_t>(k)]];
            EXPECT_FLOAT_EQ(v[k]->r, 1.0f);
            EXPECT_FLOAT_EQ(v[k]->g, 0.5f);
        }
        const struct {
            const DrawVertex* at;
            const std::array<double, 2>& end;
            double sign;
        } corners[] = {{v[0], wa, -1}, {v[1], wb, -1}, {v[2], wb, 1}, {v[5], wa, 1}};
        for (const auto& corner : corners) {
            const std::array<double, 2> w = window(*corner.at, p);
            const double along = xMajor ? w[0] - corner.end[0] : w[1] - corner.end[1];
            const double across = xMajor ? w[1] - corner.end[1] : w[0] - corner.end[0];
            EXPECT_NEAR(along, 0.0, 1e-3) << c.x0 << " " << c.y0;
            EXPECT_NEAR(across, corner.sign * c.pixels / 2, 1e-3) << c.x0 << " " << c.y0;
        }
        EXPECT_EQ(v[3], v[0]);
        EXPECT_EQ(v[4], v[2]);
    }
}

TEST_F(WideLineTest, ThinLinesPointsAndTrianglesAreLeftAlone)
{
    rc::ListCapture capture;
    rc::viewport(0, 0, kWidth, kHeight);
    rc::lineWidth(1.01f);
    rc::begin(rc::kLines);
    rc::vertex2f(0, 0);
    rc::vertex2f(0.5f, 0.5f);
    rc::end();
    rc::pointSize(4);
    rc::begin(rc::kPoints);
    rc::vertex2f(0, 0);
    rc::end();
    rc::begin(rc::kTriangles);
    rc::vertex2f(0, 0);
    rc::vertex2f(1, 0);
    rc::vertex2f(0, 1);
    rc::end();
    const DrawList before = capture.list();
    wideLinesToTriangles(capture.list());
    const DrawList& after = capture.list();
    ASSERT_EQ(after.commands.size(), before.commands.size());
    for (std::size_t i = 0; i < before.commands.size(); ++i) {
        EXPECT_EQ(after.commands[i].state, before.commands[i].state) << i;
        EXPECT_EQ(after.commands[i].first, before.commands[i].first) << i;
        EXPECT_EQ(after.commands[i].count, before.commands[i].count) << i;
    }
    EXPECT_EQ(after.vertices.size(), before.vertices.size());
}

// A mesh of wide lines drawn from the store at several placings gives the
// triangles its vertices would have given drawn one by one.
TEST_F(WideLineTest, StoreDrawsAreLaidOutAtEachPlacing)
{
    constexpr int kSegments = 200;
    rc::matrixMode(rc::kProjection);
    rc::perspective(60, 2, 0.5, 10);
    rc::matrixMode(rc::kModelView);
    const unsigned mesh = rc::genMeshes(1);
    rc::newMesh(mesh);
    rc::begin(rc::kLineStrip);  // long enough to be worth an instanced draw
    for (int i = 0; i < kSegments + 1; ++i) {
        rc::vertex3f(0.002f * i, 0.3f * std::sin(0.1f * i), 0.001f * i);
    }
    rc::end();
    rc::endMesh();
    rc::drawMeshesFromStore(true);
    rc::beginList();
    rc::enable(rc::kDepthTest);
    rc::lineWidth(3);
    for (int k = 0; k < 3; ++k) {
        rc::pushMatrix();
        rc::translatef(-0.6f + 0.5f * k, 0, -3);
        rc::callMesh(mesh);
        rc::popMatrix();
    }
    DrawList stored = rc::currentList();
    batchDraws(stored);
    ASSERT_TRUE(std::any_of(stored.commands.begin(), stored.commands.end(),
                            [](const DrawCommand& c) { return c.kind == CommandKind::kMesh && c.instanceCount == 3; }))
        << "the placings are one draw";
    DrawList plain = expandMeshDraws(stored);
    wideLinesToTriangles(stored);
    wideLinesToTriangles(plain);
    auto triangles = [](const DrawList& list) {
        std::vector<DrawVertex> out;
        for (const DrawCommand& c : list.commands) {
            EXPECT_NE(c.kind, CommandKind::kMesh);
            if (DrawList::isDraw(c)) {
                EXPECT_EQ(c.state.topology, Topology::kTriangles);
                for (std::uint32_t i = 0; i < c.count; ++i) {
                    out.push_back(list.vertices[list.indices[c.first + i]]);
                }
            }
        }
        return out;
    };
    const std::vector<DrawVertex> a = triangles(stored);
    const std::vector<DrawVertex> b = triangles(plain);
    ASSERT_EQ(a.size(), 3u * kSegments * 6);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_FLOAT_EQ(a[i].x, b[i].x) << i;
        EXPECT_FLOAT_EQ(a[i].y, b[i].y) << i;
        EXPECT_FLOAT_EQ(a[i].z, b[i].z) << i;
    }
    rc::beginList();
}

} // namespace
} // namespace stompwick
