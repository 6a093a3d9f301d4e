// What the shape primitives really emit, seen in the draw list, and
// how their faces come out under flat shading, seen in the pixels.
#include "render/record.h"
#include "render/backend.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "render/palette.h"
#include "render/primitives.h"
#include "support/gl_test_support.h"
#include "support/test_support.h"
#include "backends/offscreen.h"

namespace stompwick {
namespace {

// Feedback polygons carry window coordinates. The fixture maps the cube
// -3..3 onto a 600 x 600 viewport with an orthographic camera looking down
// -z, so that window coordinates turn back into object coordinates.
constexpr int kSize = 600;
// One object unit is 600 / (2 * 3) = 100 pixels, so shapes reaching from -1 to 1 cover pixels 200
// to 400 and stay well inside the viewport.
constexpr float kHalf = 3.0f;

struct Vertex {
    float x, y, z;     // object coordinates (under an identity model-view)
    float rgba[4];
    // Filled in by toObject only for textured feedback, and zero otherwise.
    float s, t;
};

using Polygon = std::vector<Vertex>;

// Undoes the viewport and the projection for one feedback vertex. A window x of 400 gives 400 /
// 100 - 3 = 1, and a depth of 1/3 gives 3 - 2 = 1. The model-view is not undone: under a turned
// camera the result is in turned coordinates.
Vertex toObject(const float* fb, bool textured)
{
    Vertex v{};
    v.x = fb[0] / (kSize / (2 * kHalf)) - kHalf;
    v.y = fb[1] / (kSize / (2 * kHalf)) - kHalf;
    // Depth range 0..1 covers z from +3 (near) to -3 (far).
    v.z = kHalf - fb[2] * 2 * kHalf;
    std::copy(fb + 3, fb + 7, v.rgba);
    if (textured) {
        v.s = fb[7];
        v.t = fb[8];
    }
    return v;
}

// Twice the area in space (not on the screen: walls seen edge-on count).
float area(const Polygon& p)
{
    // Sums the cross products of a fan around the first corner, and takes the length only at the
    // end. With fewer than three corners the loop never runs and the result is 0, so an empty
    // polygon is fine here.
    float n[3] = {0, 0, 0};
    for (size_t i = 1; i + 1 < p.size(); ++i) {
        const float a[3] = {p[i].x - p[0].x, p[i].y - p[0].y, p[i].z - p[0].z};
        const float b[3] = {p[i + 1].x - p[0].x, p[i + 1].y - p[0].y, p[i + 1].z - p[0].z};
        n[0] += a[1] * b[2] - a[2] * b[1];
        n[1] += a[2] * b[0] - a[0] * b[2];
        n[2] += a[0] * b[1] - a[1] * b[0];
    }
    return std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

// Each test gets a fresh context and starts with culling off, flat shading and an identity mapping
// from object to view space. A test that needs another state sets it itself.
class PrimitivesTest : public ::testing::Test {
protected:
    PrimitivesTest() : ctx_(kSize, kSize)
    {
        testing::orthoCube(kSize, kHalf);
        // With culling on, faces turned away from the camera would be missing from the feedback,
        // and the tests that count faces would come up short.
        rc::disable(rc::kCullFace);
        rc::shadeModel(rc::kFlat);
        resetPalette();
    }

    // Every polygon that the drawing emits, degenerate ones left out.
    std::vector<Polygon> feedback(const std::function<void()>& draw, bool textured = false)
    {
        const std::vector<float> buffer =
            testing::feedbackOf(textured ? testing::k3dColorTexture : testing::k3dColor, 1 << 18, draw);
        const int n = static_cast<int>(buffer.size());
        // Three floats of position and four of colour. Texturing adds four texture coordinates, of
        // which toObject reads the first two. A stride that does not match the requested format
        // would put every later token out of step.
        const int stride = textured ? 11 : 7;
        std::vector<Polygon> out;
        // The loop has no step of its own: each branch moves i past the data that belongs to its
        // token.
        for (int i = 0; i < n;) {
            const int token = static_cast<int>(buffer[i++]);
            if (token == testing::kPolygonToken) {
                const int count = static_cast<int>(buffer[i++]);
                Polygon p;
                for (int k = 0; k < count; ++k, i += stride) {
                    p.push_back(toObject(&buffer[i], textured));
                }
                // Drops polygons that have collapsed to a line or a point, so that the counts in
                // the tests are of visible faces. It also means that a returned polygon has at
                // least three corners, which minY and maxY rely on when they read p[0].
                if (area(p) > 1e-6f) {
                    out.push_back(p);
                }
            } else if (token == testing::kPassThroughToken) {
                // A pass-through token is followed by a single value, which is of no interest
                // here.
                i += 1;
            } else {
                ADD_FAILURE() << "unexpected feedback token " << token;
                // The length of an unknown record is unknown too, so the rest cannot be parsed.
                // The polygons read so far are still returned, with the test already marked as
                // failed.
                break;
            }
        }
        return out;
    }

    // Built before the constructor body runs, since the calls there need a current context.
    // faceShade reads its pixels back from it.
    OffscreenContext ctx_;
};

float minY(const Polygon& p)
{
    float m = p[0].y;
    for (const Vertex& v : p) m = std::min(m, v.y);
    return m;
}

float maxY(const Polygon& p)
{
    float m = p[0].y;
    for (const Vertex& v : p) m = std::max(m, v.y);
    return m;
}

// Feedback splits quads into triangles: count them as quads again.
int sideQuads(const std::vector<Polygon>& polys)
{
    int triangles = 0;
    for (const Polygon& p : polys) {
        // The cylinder reaches from y = -1 to 1, so a side piece is 2 high and a cap piece 0. A
        // polygon of n corners counts as n - 2 triangles, so a quad gives 2 whether it arrives
        // split or whole.
        if (maxY(p) - minY(p) > 1.9f) {
            triangles += static_cast<int>(p.size()) - 2;
        }
    }
    return triangles / 2;
}

// Counts only what lies flat at height y. Side pieces touch that height as well, but their other
// end is 2 away. A cap made as a fan has one triangle for each segment, hence the comparison with
// the segment count.
int capTriangles(const std::vector<Polygon>& polys, float y)
{
    int n = 0;
    for (const Polygon& p : polys) {
        if (std::fabs(minY(p) - y) < 1e-3f && std::fabs(maxY(p) - y) < 1e-3f) {
            n += static_cast<int>(p.size()) - 2;
        }
    }
    return n;
}

TEST_F(PrimitivesTest, CylinderSegmentsFollowDetail)
{
    const float side[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    const float cap[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    struct Case {
        int detail; // any value, those of no level too
        int segments;
    };
    // -1, 0 and 1 share the coarse ring of 12 and 2 gets 20. The values just past either end, 3
    // and -2, must draw nothing at all, neither sides nor caps.
    for (const Case c : {Case{-1, 12}, Case{0, 12}, Case{1, 12}, Case{2, 20}, Case{3, 0}, Case{-2, 0}}) {
        SCOPED_TRACE(c.detail);
        // Switched on before the call on purpose: if the cylinder did not turn culling off, the
        // far sides and a cap could drop out and the counts would fall.
        rc::enable(rc::kCullFace);
        rc::shadeModel(rc::kFlat);
        const auto polys = feedback([&] { drawCylinder(side, cap, 1, static_cast<DetailLevel>(c.detail)); });
        EXPECT_EQ(sideQuads(polys), c.segments);
        EXPECT_EQ(capTriangles(polys, 1.0f), c.segments);
        EXPECT_EQ(capTriangles(polys, -1.0f), c.segments);
        // Culling is off while it draws, and both switches come back.
        EXPECT_TRUE(rc::isEnabled(rc::kCullFace));
        const int shade = rc::currentShadeModel();
        EXPECT_EQ(shade, rc::kFlat);
    }
    // The same check from the opposite state. A cylinder that merely set culling on and flat
    // shading at its end would pass the loop above but fail here.
    rc::disable(rc::kCullFace);
    rc::shadeModel(rc::kSmooth);
    drawCylinder(side, cap, 1, DetailLevel::high);
    EXPECT_FALSE(rc::isEnabled(rc::kCullFace));
    const int shade = rc::currentShadeModel();
    EXPECT_EQ(shade, rc::kSmooth);
}

TEST_F(PrimitivesTest, CylinderWithoutTopKeepsItsBottom)
{
    const float side[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    const auto polys = feedback([&] { drawCylinder(side, side, 0, DetailLevel::high); });
    EXPECT_EQ(capTriangles(polys, 1.0f), 0);
    // Without the top, the bottom still has to be the full fan of 20.
    EXPECT_EQ(capTriangles(polys, -1.0f), 20);
}

TEST_F(PrimitivesTest, CylinderShadesItsSidesFromFrontToBack)
{
    // The axis is x = 1, z = 1: the +z side of the ring is z = 2, the -z
    // side z = 0. 0.8 + 0.5 clamps to 1; 0.8 - 0.5 is 0.3.
    const float side[4] = {0.8f, 0.8f, 0.8f, 0.6f};
    // No red in the caps, so a cap vertex mistaken for a side would fail the checks on red.
    const float cap[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // Smooth shading keeps each vertex its own colour in the list.
    rc::shadeModel(rc::kSmooth);
    // The colour checks run only for vertices found at those two depths. The flags keep the test
    // from passing when none is found.
    bool sawFront = false;
    bool sawBack = false;
    for (const Polygon& p : feedback([&] { drawCylinder(side, cap, 1, DetailLevel::medium); })) {
        if (maxY(p) - minY(p) < 1.9f) {
            continue;  // a cap
        }
        for (const Vertex& v : p) {
            if (std::fabs(v.z - 2.0f) < 1e-3f) {
                sawFront = true;
                EXPECT_NEAR(v.rgba[0], 1.0f, 1e-3f);
            }
            if (std::fabs(v.z) < 1e-3f) {
                sawBack = true;
                EXPECT_NEAR(v.rgba[0], 0.3f, 1e-3f);
            }
            // Only the colour is shaded; alpha has to come through unchanged on each side vertex,
            // whatever its depth.
            EXPECT_NEAR(v.rgba[3], 0.6f, 1e-3f);
        }
    }
    EXPECT_TRUE(sawFront);
    EXPECT_TRUE(sawBack);
}

TEST_F(PrimitivesTest, VectorCylinderIsAllInTheSideColour)
{
    const float side[4] = {0.8f, 0.2f, 0.4f, 1.0f};
    const float cap[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    const auto polys = feedback([&] { drawCylinder(side, cap, 1, DetailLevel::vector); });
    // The loops below would pass on an empty list.
    ASSERT_FALSE(polys.empty());
    for (const Polygon& p : polys) {
        for (const Vertex& v : p) {
            // The cap colour has red 0 and green 1 against 0.8 and 0.2 here, so either channel
            // gives a cap in its own colour away.
            EXPECT_NEAR(v.rgba[0], 0.8f, 1e-3f);
            EXPECT_NEAR(v.rgba[1], 0.2f, 1e-3f);
        }
    }
}

TEST_F(PrimitivesTest, OpenPyramidHasFourSidesAndNoBase)
{
    const auto polys = feedback([] { makeitPyr(12, white, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f); });
    // A base would add polygons to the four sides. The count has to hold before the shape of each
    // is worth checking.
    ASSERT_EQ(polys.size(), 4u);
    for (const Polygon& p : polys) {
        ASSERT_EQ(p.size(), 3u);
        // Each side runs from the apex down to two base corners.
        EXPECT_NEAR(maxY(p), 1.0f, 1e-3f);
        EXPECT_NEAR(minY(p), -1.0f, 1e-3f);
    }
}

TEST_F(PrimitivesTest, BogusPyramidTypesAreReportedAndDrawNothing)
{
    // 0 and 14 are the nearest values outside the real range of 1 to 13.
    for (const int type : {0, 14, -3}) {
        // A new capture for each type, so that the expected count of 1 belongs to this type alone.
        testing::ReportCapture reports;
        const auto polys = feedback([&] { makeitPyr(type, white, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f); });
        EXPECT_TRUE(polys.empty()) << type;
        EXPECT_EQ(reports.count("Bogus Pyramid Type! (makeitPyr)"), 1) << type;
    }
    // Every real type draws without a report.
    testing::ReportCapture reports;
    for (int type = 1; type <= 13; ++type) {
        EXPECT_FALSE(feedback([&] { makeitPyr(type, white, 0, 0, 0, 1, 1, 1); }).empty()) << type;
    }
    EXPECT_TRUE(reports.messages().empty());
}

TEST_F(PrimitivesTest, PyramidOnItsTipMeetsInOnePoint)
{
    int onTip = 0;
    for (const Polygon& p : feedback([] { makeitPyr(5, white, 0, 0, 0, 1, 1, 1); })) {
        for (const Vertex& v : p) {
            // Picks out the vertices at the bottom, y = -1. A pyramid standing on its base would
            // have corners there away from x = 0 and z = 0.
            if (v.y < -0.999f) {
                ++onTip;
                EXPECT_NEAR(v.x, 0.0f, 1e-3f);
                EXPECT_NEAR(v.z, 0.0f, 1e-3f);
            }
        }
    }
    // Without a vertex at the bottom, the checks in the loop would never have run.
    EXPECT_GT(onTip, 0);
}

TEST_F(PrimitivesTest, SpinningBoxTurnsAboutXThenY)
{
    // 90 degrees about x takes (sx, sy, sz) to (sx, -sz, sy); 90 about y then
    // takes that to (sy, -sz, -sx).
    float lo[3] = {1e9f, 1e9f, 1e9f};
    // The bounds start inside out, so the first vertex replaces both.
    float hi[3] = {-1e9f, -1e9f, -1e9f};
    for (const Polygon& p : feedback([] { drawSpinningBox(0.1f, 0.2f, 0.3f, 900.0f, white); })) {
        for (const Vertex& v : p) {
            const float c[3] = {v.x, v.y, v.z};
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], c[k]);
                hi[k] = std::max(hi[k], c[k]);
            }
        }
    }
    // The half sizes 0.1, 0.2, 0.3 must come out as 0.2, 0.3, 0.1. Turning about y first and then
    // x would give 0.3, 0.1, 0.2, so the order of the turns shows in the extents.
    EXPECT_NEAR(hi[0], 0.2f, 1e-3f);
    EXPECT_NEAR(hi[1], 0.3f, 1e-3f);
    EXPECT_NEAR(hi[2], 0.1f, 1e-3f);
    EXPECT_NEAR(lo[0], -0.2f, 1e-3f);
}

TEST_F(PrimitivesTest, SphereOfResolutionZeroIsABox)
{
    const float sphere[4] = {0.5f, 0.0f, 0.0f, 1.5f};
    const auto polys = feedback([&] { drawSphere(sphere, 0); });
    ASSERT_EQ(polys.size(), 12u);  // six faces as triangles
    for (const Polygon& p : polys) {
        for (const Vertex& v : p) {
            // The centre is at x = 0.5, so each corner has x = -0.5 or 1.5: the box reaches 1 from
            // its centre although the fourth value passed is 1.5.
            EXPECT_NEAR(std::fabs(v.x - 0.5f), 1.0f, 1e-3f * 5);
            EXPECT_NEAR(std::fabs(v.y), 1.0f, 1e-3f * 5);
        }
    }
}

TEST_F(PrimitivesTest, TexturedWallsShowTheWholeTextureUpright)
{
    const auto polys = feedback([] { drawTexturedWalls(0, 0, 0, 1, 1, 1, white); }, true);
    // Four walls of two triangles each, which leaves no room for a top or a bottom.
    ASSERT_EQ(polys.size(), 8u);
    for (const Polygon& p : polys) {
        float sLo = 1.0f;
        float sHi = 0.0f;
        for (const Vertex& v : p) {
            // Upright means t = 1 along the upper edge and t = 0 along the lower one.
            EXPECT_NEAR(v.t, v.y > 0 ? 1.0f : 0.0f, 1e-4f);
            sLo = std::min(sLo, v.s);
            sHi = std::max(sHi, v.s);
        }
        // Cutting a wall along its diagonal leaves each triangle with corners on both vertical
        // edges, so even half a wall must span the full width of the texture.
        EXPECT_NEAR(sHi - sLo, 1.0f, 1e-4f);
    }
}

TEST_F(PrimitivesTest, MarkedBoxFaces)
{
    // Vector: just the grey front.
    auto polys = feedback([] { drawMarkedBox(0, 0, 0, 1, 1, 1, -1, 1, 1); });
    // One quad as two triangles; the loop then requires all of their corners to lie in the front
    // plane.
    ASSERT_EQ(polys.size(), 2u);
    for (const Polygon& p : polys) {
        for (const Vertex& v : p) {
            EXPECT_NEAR(v.z, 1.0f, 1e-3f);
            EXPECT_NEAR(v.rgba[0], 0.7f, 1e-3f);
            EXPECT_NEAR(v.rgba[3], 1.0f, 1e-3f);
        }
    }
    // Medium and High: a white left side, a grey bottom, a translucent black front.
    polys = feedback([] { drawMarkedBox(0, 0, 0, 1, 1, 1, 1, 1, 0); });
    ASSERT_EQ(polys.size(), 6u);
    int left = 0, bottom = 0, front = 0;
    for (const Polygon& p : polys) {
        // One corner is enough for the colour, as the fixture's flat shading gives a face a single
        // colour.
        const Vertex& v = p[0];
        // A polygon is sorted by the plane that holds all its corners. Testing one corner would
        // not do, since the faces share edges: a corner of the front can lie at x = -1 too.
        if (std::all_of(p.begin(), p.end(), [](const Vertex& u) { return u.x < -0.999f; })) {
            ++left;
            EXPECT_NEAR(v.rgba[0], 1.0f, 1e-3f);
        } else if (maxY(p) < -0.999f) {
            ++bottom;
            EXPECT_NEAR(v.rgba[0], 0.7f, 1e-3f);
        } else if (std::all_of(p.begin(), p.end(), [](const Vertex& u) { return u.z > 0.999f; })) {
            ++front;
            EXPECT_NEAR(v.rgba[0], 0.0f, 1e-3f);
            EXPECT_NEAR(v.rgba[3], 0.7f, 1e-3f);
        }
    }
    // Six polygons in all and two in each group leave none over, so a face in another plane cannot
    // slip through uncounted.
    EXPECT_EQ(left, 2);
    EXPECT_EQ(bottom, 2);
    EXPECT_EQ(front, 2);
}

// A camera turn that brings one side of the model round to face the viewer.
struct Turn {
    // Used only to name the view in failure messages.
    const char* side;
    float angle, ax, ay, az;
};
constexpr Turn kFront{"front", 0, 0, 1, 0};
constexpr Turn kBack{"back", 180, 0, 1, 0};
// Turning by -90 degrees about y carries +x to +z, towards the viewer.
constexpr Turn kRight{"right", -90, 0, 1, 0};
constexpr Turn kLeft{"left", 90, 0, 1, 0};
// Turning by 90 degrees about x carries +y to +z.
constexpr Turn kTop{"top", 90, 1, 0, 0};
constexpr Turn kBottom{"bottom", -90, 1, 0, 0};

TEST_F(PrimitivesTest, PanesAndShadowsFaceTheirWayAgainstCulling)
{
    struct Case {
        const char* name;
        std::function<void()> draw;
        // The two turns of a case are opposite views: the shape must show in the first and be
        // culled in the second.
        Turn facing;
        Turn away;
    };
    const std::vector<Case> cases = {
        {"front pane", [] { drawPaneFront(0, 0, 0, 1, 1); }, kFront, kBack},
        {"back pane", [] { drawPaneBack(0, 0, 0, 1, 1); }, kBack, kFront},
        {"right pane", [] { drawPaneRight(0, 0, 0, 1, 1); }, kRight, kLeft},
        {"left pane", [] { drawPaneLeft(0, 0, 0, 1, 1); }, kLeft, kRight},
        {"shadow", [] { drawShadow(0, 0, 1, 1); }, kTop, kBottom},
    };
    rc::enable(rc::kCullFace);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool towards : {true, false}) {
            const Turn& turn = towards ? c.facing : c.away;
            // Without this reset each turn would add to the one before, and the view would no
            // longer be the one named.
            rc::loadIdentity();
            rc::rotatef(turn.angle, turn.ax, turn.ay, turn.az);
            // A quad comes back from feedback as two triangles.
            EXPECT_EQ(feedback(c.draw).size(), towards ? 2u : 0u) << "seen from " << turn.side;
        }
    }
}

// Renders the shape under flat shading with culling on and returns the red
// level of the face in the middle of the picture, seen from one side.
float faceShade(const OffscreenContext& context, const std::function<void()>& draw, const Turn& turn)
{
    rc::clearColor(0, 0, 0, 1);
    // Depth is cleared along with colour, or a shape from an earlier call could hide this one.
    rc::clear(rc::kColourBuffer | rc::kDepthBuffer);
    rc::enable(rc::kDepthTest);
    rc::enable(rc::kCullFace);
    rc::shadeModel(rc::kFlat);
    rc::loadIdentity();
    rc::rotatef(turn.angle, turn.ax, turn.ay, turn.az);
    draw();
    // Drawing only records. The pixels have to be produced before one can be read back.
    submitRecorded();
    return static_cast<float>(context.pixel(kSize / 2, kSize / 2).r) / 255.0f;
}

TEST_F(PrimitivesTest, BoxShadesUnderFlatShading)
{
    // Full red, so the red level read back is the shade factor itself: 0.8 is stored as 204, and
    // 204 / 255 is 0.8 again.
    const float colour[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    struct Case {
        const char* shape;
        std::function<void()> draw;
        Turn side;
        float shade;
    };
    const auto shaded = [&] { drawShadedBox(0, 0, 0, 1, 1, 1, colour); };
    const auto dented = [&] { drawDentedBox(0, colour, 0, 0, 0, 1, 1, 1); };
    const auto open = [&] { drawOpenBox(0, 0, 0, 1, 1, 1, colour); };
    // The open box is expected to be black from below: with culling on, the underside of its top
    // is not drawn, and the walls are seen edge-on.
    const std::vector<Case> cases = {
        {"shaded", shaded, kFront, 0.8f},  {"shaded", shaded, kRight, 0.66f},
        {"shaded", shaded, kLeft, 0.66f},  {"shaded", shaded, kBack, 0.5f},
        {"shaded", shaded, kBottom, 0.5f}, {"shaded", shaded, kTop, 1.0f},
        {"dented", dented, kFront, 0.3f},  {"dented", dented, kRight, 0.2f},
        {"dented", dented, kLeft, 0.2f},   {"dented", dented, kBack, 0.1f},
        {"dented", dented, kBottom, 0.1f}, {"dented", dented, kTop, 0.4f},
        {"open", open, kTop, 1.0f},        {"open", open, kBottom, 0.0f},
    };
    for (const Case& c : cases) {
        // The tolerance covers the rounding to 8 bits: 0.66 is stored as 168, which reads back as
        // 0.659.
        EXPECT_NEAR(faceShade(ctx_, c.draw, c.side), c.shade, 0.01f) << c.shape << " box, " << c.side.side;
    }
}

TEST_F(PrimitivesTest, RoofAndBackDrawOnlyTopAndBack)
{
    const float colour[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    const auto draw = [&] { drawRoofAndBack(0, 0, 0, 1, 1, 1, colour); };
    EXPECT_NEAR(faceShade(ctx_, draw, kTop), 1.0f, 0.01f);
    EXPECT_NEAR(faceShade(ctx_, draw, kBack), 0.5f, 0.01f);
    // From the front and from below, the back and the roof turn their inner sides to the viewer
    // and are culled; from left and right both are edge-on. The comparison can be exact because an
    // untouched pixel is exactly 0.
    for (const Turn& t : {kFront, kLeft, kRight, kBottom}) {
        EXPECT_EQ(faceShade(ctx_, draw, t), 0.0f) << t.side;
    }
}

} // namespace
} // namespace stompwick
