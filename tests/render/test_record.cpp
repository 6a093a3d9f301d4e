// The recorder's decisions, read from the draw list without a GL context:
// how runs become triangles, outlines and points, which colour a flat face
// gets, when draws merge, and what a mesh call leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "render/draw_list.h"
#include "render/record.h"

namespace stompwick {
namespace {

class RecordTest : public ::testing::Test {
protected:
    RecordTest()
    {
        rc::resetContext(100, 100);
        rc::matrixMode(rc::kProjection);
        rc::ortho(-1, 1, -1, 1, -1, 1);
        rc::matrixMode(rc::kModelView);
    }
    ~RecordTest() override { rc::resetContext(100, 100); }

    static std::vector<const DrawCommand*> draws(const DrawList& list)
    {
        std::vector<const DrawCommand*> out;
        for (const DrawCommand& c : list.commands) {
            if (c.kind == CommandKind::kDraw) {
                out.push_back(&c);
            }
        }
        return out;
    }

    // A unit square facing +z, each corner in its own colour.
    static void square(rc::Prim prim = rc::kQuads)
    {
        rc::begin(prim);
        rc::color3f(1, 0, 0);
        rc::vertex2f(-0.5f, -0.5f);
        rc::color3f(0, 1, 0);
        rc::vertex2f(0.5f, -0.5f);
        rc::color3f(0, 0, 1);
        rc::vertex2f(0.5f, 0.5f);
        rc::color3f(1, 1, 0);
        rc::vertex2f(-0.5f, 0.5f);
        rc::end();
    }
};

TEST_F(RecordTest, RunsBecomeTrianglesOutlinesOrCorners)
{
    struct Case {
        rc::PolygonMode mode;
        Topology topology;
        std::uint32_t vertices;  // two triangles, four edges, four corners
    };
    for (const Case c : {Case{rc::kFill, Topology::kTriangles, 6}, Case{rc::kLine, Topology::kLines, 8},
                         Case{rc::kPoint, Topology::kPoints, 4}}) {
        rc::ListCapture capture;
        rc::polygonMode(c.mode);
        square();
        const auto d = draws(capture.list());
        ASSERT_EQ(d.size(), 1u) << c.mode;
        EXPECT_EQ(d[0]->state.topology, c.topology) << c.mode;
        EXPECT_EQ(d[0]->count, c.vertices) << c.mode;
    }
    rc::polygonMode(rc::kFill);
}

TEST_F(RecordTest, OutlinesFollowThePolygonNotItsTriangles)
{
    // A pentagon in line mode is its five sides; no diagonal appears.
    rc::ListCapture capture;
    rc::polygonMode(rc::kLine);
    rc::begin(rc::kPolygon);
    for (int k = 0; k < 5; ++k) {
        const float a = 6.2831853f * static_cast<float>(k) / 5.0f;
        rc::vertex2f(0.5f * std::cos(a), 0.5f * std::sin(a));
    }
    rc::end();
    rc::polygonMode(rc::kFill);
    const DrawList& list = capture.list();
    ASSERT_EQ(list.indices.size(), 10u);
    for (std::size_t i = 0; i < 10; i += 2) {
        const DrawVertex& a = list.vertices[list.indices[i]];
        const DrawVertex& b = list.vertices[list.indices[i + 1]];
        const float length = std::hypot(a.x - b.x, a.y - b.y);
        EXPECT_NEAR(length, 2 * 0.5f * std::sin(3.14159265f / 5), 1e-4f) << "segment " << i / 2;
    }
}

TEST_F(RecordTest, CullingDropsBackOutlinesAndEdgeOnFacesAlways)
{
    struct Case {
        bool cull;
        bool clockwise;
        bool edgeOn;
        std::size_t indices;  // two for each side drawn
    };
    for (const Case c : {Case{true, false, false, 8}, Case{true, true, false, 0}, Case{false, true, false, 8},
                         Case{false, false, true, 0}}) {
        rc::ListCapture capture;
        rc::polygonMode(rc::kLine);
        c.cull ? rc::enable(rc::kCullFace) : rc::disable(rc::kCullFace);
        rc::loadIdentity();
        if (c.clockwise) {
            rc::rotatef(180, 0, 1, 0);
        }
        if (c.edgeOn) {
            rc::rotatef(90, 1, 0, 0);
        }
        square();
        EXPECT_EQ(capture.list().indices.size(), c.indices) << c.cull << c.clockwise << c.edgeOn;
    }
    rc::polygonMode(rc::kFill);
    rc::disable(rc::kCullFace);
    rc::loadIdentity();
}

TEST_F(RecordTest, FlatShadingTakesTheLastCornerButThePolygonsFirst)
{
    struct Case {
        rc::Prim prim;
        float r, g, b;  // the colour every vertex of the face gets
    };
    for (const Case c : {Case{rc::kQuads, 1, 1, 0}, Case{rc::kPolygon, 1, 0, 0}, Case{rc::kTriangleFan, 0, 0, 1}}) {
        rc::ListCapture capture;
        rc::shadeModel(rc::kFlat);
        square(c.prim);
        const DrawList& list = capture.list();
        ASSERT_FALSE(list.vertices.empty());
        // A fan's faces each take their own last corner; the first face's
        // last corner is the third vertex.
        const std::size_t face = c.prim == rc::kTriangleFan ? 3 : list.vertices.size();
        for (std::size_t i = 0; i < face; ++i) {
            const DrawVertex& v = list.vertices[i];
            EXPECT_EQ(v.r, c.r) << c.prim << " vertex " << i;
            EXPECT_EQ(v.g, c.g) << c.prim << " vertex " << i;
            EXPECT_EQ(v.b, c.b) << c.prim << " vertex " << i;
        }
    }
    rc::shadeModel(rc::kSmooth);
}

TEST_F(RecordTest, DrawsMergeOnlyWhileTheirStateHolds)
{
    rc::ListCapture capture;
    square();
    square();  // same state: one draw
    rc::enable(rc::kBlend);
    square();  // blending: a draw of its own
    rc::disable(rc::kBlend);
    rc::lineWidth(3.0f);
    square();  // the first draw's state again, but not next to it: a new draw,
               // in which the line width (no matter to triangles) is left out
    rc::matrixMode(rc::kProjection);
    rc::loadIdentity();
    rc::matrixMode(rc::kModelView);
    square();  // another projection: a new draw
    const auto d = draws(capture.list());
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0]->count, 12u);
    EXPECT_TRUE(d[1]->state.blend);
    EXPECT_EQ(d[2]->count, 6u);
    EXPECT_EQ(d[2]->state.lineWidth, 0.0f);
    EXPECT_NE(d[3]->state.projection, d[2]->state.projection);
    rc::lineWidth(1.0f);
}

TEST_F(RecordTest, MeshReplaysAtTheCallersMatrixAndColourAndLeavesItsOwn)
{
    const unsigned mesh = rc::genMeshes(1);
    rc::newMesh(mesh);
    rc::begin(rc::kPoints);
    rc::vertex3f(1, 0, 0);  // takes the caller's colour
    rc::color3f(0, 1, 0);
    rc::vertex3f(2, 0, 0);
    rc::end();
    rc::translatef(5, 0, 0);  // a glyph's advance, kept after the call
    rc::endMesh();
    EXPECT_TRUE(rc::meshExists(mesh));
    EXPECT_EQ(rc::meshInfo(mesh).vertices, 2);

    rc::ListCapture capture;
    rc::loadIdentity();
    rc::translatef(0, 0.5f, 0);
    rc::color3f(1, 0, 0);
    rc::callMesh(mesh);
    const DrawList& list = capture.list();
    ASSERT_EQ(list.vertices.size(), 2u);
    EXPECT_FLOAT_EQ(list.vertices[0].x, 1);
    EXPECT_FLOAT_EQ(list.vertices[0].y, 0.5f);
    EXPECT_EQ(list.vertices[0].r, 1);
    EXPECT_EQ(list.vertices[1].g, 1);
    EXPECT_FLOAT_EQ(rc::modelViewMatrix()[12], 5);
    rc::loadIdentity();
}

TEST_F(RecordTest, AttributesComeBackByGroupAndMisuseIsCounted)
{
    rc::takeErrorCount();
    rc::enable(rc::kDepthTest);
    rc::pushAttrib(rc::kPolygonBit);
    rc::polygonMode(rc::kLine);
    rc::disable(rc::kDepthTest);  // not in the polygon group: stays off
    rc::popAttrib();
    EXPECT_EQ(rc::currentPolygonMode(), rc::kFill);
    EXPECT_FALSE(rc::isEnabled(rc::kDepthTest));
    EXPECT_EQ(rc::takeErrorCount(), 0);

    rc::popAttrib();
    rc::popMatrix();
    rc::lineWidth(0.0f);
    EXPECT_EQ(rc::takeErrorCount(), 3);
}

} // namespace
} // namespace stompwick

namespace stompwick {
namespace {

// A list starts from the state start-up kept, whatever the list before it
// left: what a frame records depends on its own inputs only.
class ListStartTest : public ::testing::Test {
protected:
    ListStartTest()
    {
        rc::resetContext(100, 100);
        // Start-up's fixed state, kept for every list.
        rc::lineWidth(1.01f);
        rc::enable(rc::kCullFace);
        rc::pointSize(2.0f);
        rc::enable(rc::kDepthTest);
        rc::keepListStartState();
    }
    ~ListStartTest() override { rc::resetContext(100, 100); }

    // Every piece of state a frame may leave behind changed.
    static void leaveEverythingChanged()
    {
        rc::color4f(0.2f, 0.3f, 0.4f, 0.5f);
        rc::texCoord2f(0.7f, 0.8f);
        rc::enable(rc::kBlend);
        rc::disable(rc::kDepthTest);
        rc::disable(rc::kCullFace);
        rc::enable(rc::kTexture2D);
        rc::enable(rc::kFog);
        rc::disable(rc::kDither);
        rc::shadeModel(rc::kFlat);
        rc::polygonMode(rc::kPoint);
        rc::lineWidth(7.0f);
        rc::pointSize(9.0f);
        rc::listBase(40);
        rc::pushAttrib(rc::kEnableBit);  // and never popped
        const unsigned texture = rc::textureMesh(std::vector<unsigned char>(4, 200).data(), 2, 2, false, false);
        rc::callMesh(texture);
    }

    // A piece of drawing that reads every piece of state it does not set.
    static DrawList record(const rc::Raster* raster)
    {
        if (raster != nullptr) {
            rc::beginList(*raster);
        } else {
            rc::beginList();
        }
        rc::begin(rc::kQuads);
        rc::vertex3f(-0.5f, -0.5f, 0);
        rc::vertex3f(0.5f, -0.5f, 0);
        rc::vertex3f(0.5f, 0.5f, 0);
        rc::vertex3f(-0.5f, 0.5f, 0);
        rc::end();
        rc::begin(rc::kLines);
        rc::vertex2f(0, 0);
        rc::vertex2f(0.5f, 0);
        rc::end();
        rc::begin(rc::kPoints);
        rc::vertex2f(0.1f, 0.1f);
        rc::end();
        rc::callMeshes("A", 1);
        return rc::currentList();
    }

    static void expectSameList(const DrawList& a, const DrawList& b)
    {
        ASSERT_EQ(a.commands.size(), b.commands.size());
        for (std::size_t i = 0; i < a.commands.size(); ++i) {
            EXPECT_EQ(a.commands[i].kind, b.commands[i].kind) << i;
            EXPECT_EQ(a.commands[i].state, b.commands[i].state) << i;
            EXPECT_EQ(a.commands[i].count, b.commands[i].count) << i;
        }
        ASSERT_EQ(a.vertices.size(), b.vertices.size());
        for (std::size_t i = 0; i < a.vertices.size(); ++i) {
            EXPECT_EQ(0, std::memcmp(&a.vertices[i], &b.vertices[i], sizeof(DrawVertex))) << i;
        }
    }
};

TEST_F(ListStartTest, NothingAListLeavesReachesTheNext)
{
    // The glyph the list base selects: with base 0 the mesh 'A', which the
    // list draws only if the base went back to 0.
    rc::genMeshes('A' - 1);
    const unsigned a = rc::genMeshes(1);
    ASSERT_EQ(a, static_cast<unsigned>('A'));
    rc::newMesh(a);
    rc::begin(rc::kTriangles);
    rc::vertex2f(0, 0);
    rc::vertex2f(0.2f, 0);
    rc::vertex2f(0, 0.2f);
    rc::end();
    rc::endMesh();

    const rc::Raster vector{rc::kLine, false};
    for (const rc::Raster* raster : {static_cast<const rc::Raster*>(nullptr), &vector}) {
        const DrawList clean = record(raster);
        leaveEverythingChanged();
        const DrawList after = record(raster);
        expectSameList(clean, after);
        EXPECT_EQ(rc::takeErrorCount(), 1) << "the attributes left pushed are a misuse";
    }

    rc::beginList();
    EXPECT_NEAR(rc::currentLineWidth(), 1.01f, 1e-6);
    EXPECT_FLOAT_EQ(rc::currentPointSize(), 2.0f);
    EXPECT_EQ(rc::currentShadeModel(), rc::kSmooth);
    EXPECT_EQ(rc::currentPolygonMode(), rc::kFill);
    EXPECT_EQ(rc::currentListBase(), 0u);
    EXPECT_EQ(rc::currentTexture(), 0u);
    for (const rc::Cap off : {rc::kBlend, rc::kTexture2D, rc::kFog}) {
        EXPECT_FALSE(rc::isEnabled(off)) << off;
    }
    for (const rc::Cap on : {rc::kDepthTest, rc::kCullFace, rc::kDither}) {
        EXPECT_TRUE(rc::isEnabled(on)) << on;
    }
    rc::popAttrib();
    EXPECT_EQ(rc::takeErrorCount(), 1) << "the attribute stack starts empty";
}

// Submitting partway keeps the state: a tool or a test draws on after it.
TEST_F(ListStartTest, ContinuingAListKeepsTheState)
{
    rc::beginList();
    rc::enable(rc::kBlend);
    rc::lineWidth(3);
    rc::continueList();
    EXPECT_TRUE(rc::isEnabled(rc::kBlend));
    EXPECT_FLOAT_EQ(rc::currentLineWidth(), 3.0f);
    EXPECT_EQ(rc::currentList().drawCount(), 0);
}

} // namespace
} // namespace stompwick
