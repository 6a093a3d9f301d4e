// The army as it reaches the draw list: battered parts at their hit-point limits, the
// hero's arms, wrecks melting with age, shadows and beams by detail, the
// blasts, the projectiles and the fires.
//
// Everything is read back from the draw list under an orthographic camera
// that maps object space one to one, so emitted vertices read back in
// object coordinates. The game's meshes are replaced by marker meshes (a
// marker and a few points): they tell which model was called and, through
// the points, under which transformation.
#include "render/record.h"
#include "render/backend.h"
#include "render/catalogue.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "render/army.h"
#include "render/frame_view_build.h"
#include "render/palette.h"
#include "render/primitives.h"
#include "support/gl_test_support.h"
#include "support/test_support.h"
#include "backends/offscreen.h"

namespace stompwick {
namespace {

constexpr int kSize = 512;
constexpr float kHalf = 4.0f;  // object space -4..4 on every axis

struct Vertex {
    float p[3];
    float c[4];
};

struct Emitted {
    std::vector<std::vector<Vertex>> polygons;
    std::vector<std::vector<Vertex>> lines;
    std::vector<Vertex> points;
    std::vector<int> markers;  // pass-through values, in order
};

Vertex toObject(const float* fb)
{
    Vertex v{};
    const float scale = kSize / (2 * kHalf);
    v.p[0] = fb[0] / scale - kHalf;
    v.p[1] = fb[1] / scale - kHalf;
    v.p[2] = kHalf - fb[2] * 2 * kHalf;
    std::copy(fb + 3, fb + 7, v.c);
    return v;
}

bool near3(const float* a, const float* b, float tol)
{
    return std::fabs(a[0] - b[0]) < tol && std::fabs(a[1] - b[1]) < tol && std::fabs(a[2] - b[2]) < tol;
}

// Strips of pyramids repeat their apex: drop the slivers that leaves.
bool degenerate(const std::vector<Vertex>& poly)
{
    float n[3] = {0, 0, 0};
    for (size_t i = 1; i + 1 < poly.size(); ++i) {
        const float a[3] = {poly[i].p[0] - poly[0].p[0], poly[i].p[1] - poly[0].p[1], poly[i].p[2] - poly[0].p[2]};
        const float b[3] = {poly[i + 1].p[0] - poly[0].p[0], poly[i + 1].p[1] - poly[0].p[1],
                            poly[i + 1].p[2] - poly[0].p[2]};
        n[0] += a[1] * b[2] - a[2] * b[1];
        n[1] += a[2] * b[0] - a[0] * b[2];
        n[2] += a[0] * b[1] - a[1] * b[0];
    }
    return std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) < 1e-6f;
}

class ArmyDrawTest : public ::testing::Test {
protected:
    ArmyDrawTest() : ctx_(kSize, kSize)
    {
        testing::freshGame();
        resetPalette();
        testing::orthoCube(kSize, kHalf);
        rc::disable(rc::kCullFace);
        rc::shadeModel(rc::kFlat);
    }
    ~ArmyDrawTest() override { resetGameState(); }

    // A list that says `id` and shows where its origin and unit axes went.
    static unsigned marker(int id)
    {
        const unsigned list = rc::genMeshes(1);
        rc::newMesh(list);
        rc::marker(static_cast<float>(id));
        rc::begin(rc::kPoints);
        rc::vertex3f(0, 0, 0);
        rc::vertex3f(1, 0, 0);
        rc::vertex3f(0, 1, 0);
        rc::vertex3f(0, 0, 1);
        rc::end();
        rc::endMesh();
        return list;
    }

    Emitted feedback(const std::function<void()>& draw)
    {
        const std::vector<float> buffer = testing::feedbackOf(testing::k3dColor, 1 << 20, draw);
        const int n = static_cast<int>(buffer.size());
        Emitted out;
        for (int i = 0; i < n;) {
            const int token = static_cast<int>(buffer[i++]);
            if (token == testing::kPassThroughToken) {
                out.markers.push_back(static_cast<int>(buffer[i++]));
            } else if (token == testing::kPointToken) {
                out.points.push_back(toObject(&buffer[i]));
                i += 7;
            } else if (token == testing::kLineToken || token == testing::kLineResetToken) {
                out.lines.push_back({toObject(&buffer[i]), toObject(&buffer[i + 7])});
                i += 14;
            } else if (token == testing::kPolygonToken) {
                const int count = static_cast<int>(buffer[i++]);
                std::vector<Vertex> poly;
                for (int k = 0; k < count; ++k, i += 7) {
                    poly.push_back(toObject(&buffer[i]));
                }
                if (!degenerate(poly)) {
                    out.polygons.push_back(poly);
                }
            } else {
                ADD_FAILURE() << "unexpected feedback token " << token;
                break;
            }
        }
        return out;
    }

    OffscreenContext ctx_;
};

// ---------------------------------------------------------------- parts

// A box of a model and the colour it is drawn in.
struct Part {
    const char* name;
    float x, y, z, sx, sy, sz;
    const float* colour;
    int variant;  // the dented template it takes
};

// The four top corners (c0, c3, c4, c7) of the two dented templates.
constexpr float kDentedTop[2][4][3] = {
    {{-1, 1, 0.6f}, {1, 0.5f, 1}, {0.9f, 0.7f, -1}, {-0.6f, 1, -0.9f}},
    {{-0.8f, 0.9f, 1}, {0.7f, 1, 1.1f}, {0.7f, 0.9f, -0.9f}, {-0.9f, 0.9f, -1}},
};
constexpr float kWholeTop[4][3] = {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}};

bool hasVertex(const Emitted& e, const float* at, const float* rgb)
{
    for (const auto& poly : e.polygons) {
        for (const Vertex& v : poly) {
            if (near3(v.p, at, 2e-3f) && near3(v.c, rgb, 2e-3f)) {
                return true;
            }
        }
    }
    return false;
}

// Whether all four corners of the top face are there in the top's shade:
// the full colour for a whole box, 0.4 of it for a dented one.
bool hasTop(const Emitted& e, const Part& part, bool dented)
{
    const float k = dented ? 0.4f : 1.0f;
    const float rgb[3] = {part.colour[0] * k, part.colour[1] * k, part.colour[2] * k};
    for (int c = 0; c < 4; ++c) {
        const float* t = dented ? kDentedTop[part.variant][c] : kWholeTop[c];
        const float at[3] = {part.x + t[0] * part.sx, part.y + t[1] * part.sy, part.z + t[2] * part.sz};
        if (!hasVertex(e, at, rgb)) {
            return false;
        }
    }
    return true;
}

// Checks that exactly the named parts are dented and the others whole.
void expectDented(const Emitted& e, const std::vector<Part>& parts, const std::set<std::string>& dented,
                  int hitPoints)
{
    for (const Part& part : parts) {
        const bool want = dented.count(part.name) != 0;
        EXPECT_TRUE(hasTop(e, part, want)) << part.name << " at " << hitPoints << " should be "
                                           << (want ? "dented" : "whole");
        EXPECT_FALSE(hasTop(e, part, !want)) << part.name << " at " << hitPoints << " drawn both ways";
    }
}

std::vector<Part> mechaGParts()
{
    return {
        {"arm+x", 0.2f, -0.3f, 0, 0.05f, 0.05f, 0.15f, blue, 1},
        {"arm-x", -0.2f, -0.3f, 0, 0.05f, 0.05f, 0.15f, blue, 0},
        {"leg+x", 0.2f, -0.8f, 0, 0.12f, 0.2f, 0.1f, lightGrey, 0},
        {"foot+x", 0.2f, -0.94f, 0.1f, 0.1f, 0.06f, 0.15f, white, 1},
        {"leg-x", -0.2f, -0.8f, 0, 0.12f, 0.2f, 0.1f, lightGrey, 1},
        {"foot-x", -0.2f, -0.94f, 0.1f, 0.1f, 0.06f, 0.15f, white, 0},
        {"tail", 0, -0.8f, -0.2f, 0.1f, 0.15f, 0.2f, white, 0},
        {"tailTip", 0, -0.9f, -0.4f, 0.08f, 0.1f, 0.2f, lightGrey, 1},
        {"head", 0, 0.15f, 0, 0.25f, 0.15f, 0.12f, white, 0},
        {"headBlock", 0, 0.15f, -0.24f, 0.13f, 0.08f, 0.1f, lightGrey, 1},
        {"visor", 0, 0.2f, 0.1f, 0.15f, 0.06f, 0.05f, darkGrey, 1},
        {"eye", 0, 0.2f, 0.14f, 0.04f, 0.04f, 0.04f, red, 0},  // frame 0: centred
        {"neck", 0, -0.1f, 0, 0.1f, 0.2f, 0.1f, lightGrey, 0},
        {"chestPlate", 0, -0.5f, 0.2f, 0.1f, 0.15f, 0.05f, grey, 1},
        {"body", 0, -0.5f, 0, 0.2f, 0.3f, 0.2f, white, 0},
    };
}

TEST_F(ArmyDrawTest, MechaGPartsDentAtTheirLimits)
{
    const std::vector<Part> parts = mechaGParts();
    std::set<std::string> all;
    for (const Part& p : parts) all.insert(p.name);
    struct Case {
        int hitPoints;
        std::set<std::string> dented;
    };
    const Case cases[] = {
        {50, {}},
        {49, {}},
        {48, {"arm+x"}},
        {46, {"arm+x"}},
        {45, {"arm+x", "arm-x"}},
        {30, {"arm+x", "arm-x", "leg+x", "foot+x", "leg-x", "foot-x", "tail", "tailTip"}},
        {1, [&] { auto s = all; s.erase("body"); return s; }()},
        {0, all},
    };
    for (const Case& c : cases) {
        const Emitted e = feedback([&] { drawMechaG(c.hitPoints, 0, DetailLevel::medium); });
        expectDented(e, parts, c.dented, c.hitPoints);
    }
    // The back of the head is never battered: its pointed top stays whole.
    const Emitted wreck = feedback([] { drawMechaG(0, 0, DetailLevel::medium); });
    const float tip[3] = {0.2f * 0.25f, 0.15f + 0.2f * 0.15f, -0.24f - 0.12f};
    EXPECT_TRUE(hasVertex(wreck, tip, white));
}

TEST_F(ArmyDrawTest, MechaGEyeSweepsAcrossTheVisor)
{
    // Frame 5 puts the eye near its +x end: 0.14 sin(1.57).
    Part eye = {"eye", 0.14f * std::sin(5 * 0.314f), 0.2f, 0.14f, 0.04f, 0.04f, 0.04f, red, 0};
    const Emitted e = feedback([] { drawMechaG(50, 5, DetailLevel::low); });
    EXPECT_TRUE(hasTop(e, eye, false));
    eye.x = -eye.x;  // frame 15 at the other end
    EXPECT_TRUE(hasTop(feedback([] { drawMechaG(50, 15, DetailLevel::low); }), eye, false));
}

TEST_F(ArmyDrawTest, HunterPartsDentAtTheirLimits)
{
    const std::vector<Part> parts = {
        {"pod-x", -0.15f, -0.05f, -0.2f, 0.07f, 0.07f, 0.1f, blue, 0},
        {"pod+x", 0.15f, -0.05f, -0.2f, 0.07f, 0.07f, 0.1f, blue, 1},
        {"front", 0, -0.05f, 0.1f, 0.2f, 0.05f, 0.1f, grey, 0},
        {"rear", 0, -0.05f, -0.2f, 0.1f, 0.05f, 0.2f, grey, 1},
    };
    struct Case {
        int hitPoints;
        std::set<std::string> dented;
    };
    const Case cases[] = {
        {20, {}}, {17, {}}, {16, {"pod-x"}}, {13, {"pod-x"}}, {12, {"pod-x", "pod+x"}},
        {8, {"pod-x", "pod+x", "front"}}, {0, {"pod-x", "pod+x", "front", "rear"}},
    };
    for (const Case& c : cases) {
        expectDented(feedback([&] { drawHunter(c.hitPoints); }), parts, c.dented, c.hitPoints);
    }
    // The cockpit dims to grey only when nothing is left.
    const float cockpitTop[3] = {0.4f * 0.2f, 0.1f, 0.1f + 0.4f * 0.1f};
    EXPECT_TRUE(hasVertex(feedback([] { drawHunter(1); }), cockpitTop, lightGrey));
    EXPECT_TRUE(hasVertex(feedback([] { drawHunter(0); }), cockpitTop, grey));
}

// The angle in degrees by which the +x hand is raised forward from hanging,
// found from the hand's eight corners (Suit-coloured, far from the shoulder).
float rightHandAngle(const Emitted& e, const float* suit)
{
    std::vector<std::array<float, 3>> corners;
    for (const auto& poly : e.polygons) {
        for (const Vertex& v : poly) {
            const float ratio = v.c[2] > 0 ? v.c[0] / v.c[2] : -1;
            const float suitRatio = suit[0] / suit[2];
            if (v.p[0] < 0.09f || std::hypot(v.p[1], v.p[2]) < 0.3f || std::fabs(ratio - suitRatio) > 1e-3f) {
                continue;
            }
            const std::array<float, 3> p = {v.p[0], v.p[1], v.p[2]};
            const bool seen = std::any_of(corners.begin(), corners.end(),
                                          [&](const auto& q) { return near3(q.data(), p.data(), 1e-3f); });
            if (!seen) corners.push_back(p);
        }
    }
    EXPECT_EQ(corners.size(), 8u);
    float y = 0, z = 0;
    for (const auto& q : corners) {
        y += q[1];
        z += q[2];
    }
    return std::atan2(z, -y) * 57.29578f;
}

TEST_F(ArmyDrawTest, HeroRaisesItsArmsDuringABurst)
{
    struct Case {
        int firing;
        float degrees;
    };
    for (const Case c : {Case{0, 0}, Case{5, 45}, Case{10, 90}, Case{20, 90}, Case{32, 72}, Case{40, 0}}) {
        const Emitted e = feedback([&] { drawHero(0, 100, 0, c.firing, 0, DetailLevel::medium); });
        EXPECT_NEAR(rightHandAngle(e, navy), c.degrees, 0.5f) << "firing " << c.firing;
    }
    // The beam thrower keeps its right arm hanging.
    const Emitted beamer = feedback([] { drawHero(1, 100, 0, 20, 0, DetailLevel::medium); });
    EXPECT_NEAR(rightHandAngle(beamer, white), 0.0f, 0.5f);
}

TEST_F(ArmyDrawTest, HeroWreckFadesTowardsWhite)
{
    // At age 10 the navy chest (0, 0.25, 0.5) becomes (0.75, 1, 1); dead,
    // it is dented and its top shows 0.4 of that.
    const float faded[4] = {0.75f, 1.0f, 1.0f, 1.0f};
    const Part chest = {"chest", 0, -0.05f, 0, 0.075f, 0.1f, 0.055f, faded, 0};
    const Emitted wreck = feedback([] { drawHero(0, 0, 0, 0, 10, DetailLevel::medium); });
    EXPECT_TRUE(hasTop(wreck, chest, true));
    const Part liveChest = {"chest", 0, -0.05f, 0, 0.075f, 0.1f, 0.055f, navy, 0};
    EXPECT_TRUE(hasTop(feedback([] { drawHero(0, 100, 0, 0, 0, DetailLevel::medium); }), liveChest, false));
    for (const auto& poly : wreck.polygons) {
        for (const Vertex& v : poly) {
            ASSERT_FLOAT_EQ(v.c[3], 1.0f);
        }
    }
}

// ---------------------------------------------------------------- wrecks

constexpr int kTankSlag = 1, kMaserSlag = 2, kLauncherSlag = 3;

Vehicle* addVehicle(Vehicle* head, VehicleType type, float x, float y, float z)
{
    Vehicle* v = newRecord<Vehicle>();
    v->type = type;
    v->x = x;
    v->y = y;
    v->z = z;
    insertAfterHead(head, v);
    return v;
}

TEST_F(ArmyDrawTest, GroundWrecksSinkAndMeltWithAge)
{
    DisplayListIds& l = catalogue().lists;
    l.dlTankSlag = marker(kTankSlag);
    l.dlMaserSlag = marker(kMaserSlag);
    l.dlLauncherSlag = marker(kLauncherSlag);
    struct Case {
        VehicleType type;
        int marker, age;
        float wide, tall;
    };
    const Case cases[] = {
        {VehicleType::tank, kTankSlag, 1, 1.015f, 0.985f},     {VehicleType::tank, kTankSlag, 20, 1.3f, 0.7f},
        {VehicleType::launcher, kLauncherSlag, 39, 1.585f, 0.415f}, {VehicleType::maser, kMaserSlag, 1, 0.152f, 0.146f},
        {VehicleType::maser, kMaserSlag, 20, 0.19f, 0.07f},
    };
    for (const Case& c : cases) {
        Vehicle head;
        Vehicle* w = addVehicle(&head, c.type, 1.0f, -1.0f, 0.5f);
        w->reload = c.age;
        const Emitted e = feedback([&] { drawSlagTanks(viewRecords(&head), 0, DetailLevel::high); });
        head.next = nullptr;
        delete w;
        ASSERT_EQ(e.markers, std::vector<int>{c.marker}) << "type " << c.type;
        ASSERT_EQ(e.points.size(), 4u);
        const float origin[3] = {1.0f, -1.015f, 0.5f};
        EXPECT_TRUE(near3(e.points[0].p, origin, 1e-3f)) << "sunk 0.015";
        EXPECT_NEAR(e.points[1].p[0] - 1.0f, c.wide, 1e-3f) << "age " << c.age;
        EXPECT_NEAR(e.points[2].p[1] + 1.015f, c.tall, 1e-3f) << "age " << c.age;
        EXPECT_NEAR(e.points[3].p[2] - 0.5f, c.wide, 1e-3f) << "age " << c.age;
    }
}

TEST_F(ArmyDrawTest, WrecksOffThePlaneOrOfUnknownTypeAreSkipped)
{
    catalogue().lists.dlTankSlag = marker(kTankSlag);
    testing::ReportCapture reports;
    Vehicle head;
    std::vector<Vehicle*> owned = {addVehicle(&head, VehicleType::tank, 8.5f, -1, 0), addVehicle(&head, static_cast<VehicleType>(42), 0, -1, 0),
                                   addVehicle(&head, VehicleType::tank, 0, -1, -8.01f), addVehicle(&head, VehicleType::tank, 8, -1, -8)};
    for (Vehicle* v : owned) v->reload = 1;
    const Emitted e = feedback([&] { drawSlagTanks(viewRecords(&head), 0, DetailLevel::medium); });
    EXPECT_EQ(e.markers, std::vector<int>{kTankSlag});  // only the one at (8, -8)
    EXPECT_EQ(reports.count("Bogus Vehicle in Tank List! (drawSlagTanks)"), 1);
    head.next = nullptr;
    for (Vehicle* v : owned) delete v;
}

// ---------------------------------------------------------------- army

// The world with one vehicle of every type near the player's monster.
class ArmyListTest : public ArmyDrawTest {
protected:
    enum Marker { kTankM = 10, kMaserM, kLauncherM, kTankShadowM, kBomberShadowM, kFighterShadowM };

    ArmyListTest()
    {
        DisplayListIds& l = catalogue().lists;
        l.dlTank = marker(kTankM);
        l.dlMaser = marker(kMaserM);
        l.dlLauncher = marker(kLauncherM);
        l.dlTankShadow = marker(kTankShadowM);
        l.dlBomberShadow = marker(kBomberShadowM);
        l.dlFighterShadow = marker(kFighterShadowM);
        player_.bodyTop = 1.0f;
        player_.bodyBottom = -0.6f;
    }
    ~ArmyListTest() override { testing::freeRecordsAfter(head_); }

    Vehicle* add(VehicleType type, float x, float z)
    {
        Vehicle* v = addVehicle(&head_, type, x, -0.5f, z);
        v->hitPoints = 100;
        return v;
    }

    Emitted draw(DetailLevel detail, ViewCode view = ViewCode::overview, const Target* targets = nullptr)
    {
        return feedback([&] { drawTanks(viewRecords(&head_), 0, player_, viewRecords(targets), detail, view, 800); });
    }

    Vehicle head_;
    Monster player_;
};

int shadowQuads(const Emitted& e)
{
    int n = 0;
    for (const auto& poly : e.polygons) {
        n += std::all_of(poly.begin(), poly.end(), [](const Vertex& v) { return std::fabs(v.p[1] + 0.997f) < 1e-3f; });
    }
    return n;
}

TEST_F(ArmyListTest, ShadowsOnlyAtMediumAndHigh)
{
    for (VehicleType type : kAllVehicleTypes) {
        add(type, 0.5f * static_cast<float>(vehicleTypeIndex(type)) - 2.0f, 1.0f);
    }
    for (DetailLevel detail : {DetailLevel::vector, DetailLevel::low}) {
        const Emitted e = draw(detail);
        EXPECT_EQ(shadowQuads(e), 0) << "detail " << detail;
        EXPECT_EQ(std::count(e.markers.begin(), e.markers.end(), kTankShadowM), 0);
    }
    for (DetailLevel detail : {DetailLevel::medium, DetailLevel::high}) {
        const Emitted e = draw(detail);
        EXPECT_EQ(std::count(e.markers.begin(), e.markers.end(), kTankShadowM), 3);  // tank, maser, launcher
        EXPECT_EQ(std::count(e.markers.begin(), e.markers.end(), kBomberShadowM), 1);
        EXPECT_EQ(std::count(e.markers.begin(), e.markers.end(), kFighterShadowM), 1);
        // Quads, each split in two: helo 2, hunter 1, hero 1, MechaG 3.
        EXPECT_EQ(shadowQuads(e), 2 * 7) << "detail " << detail;
    }
}

TEST_F(ArmyListTest, ModelsArePlacedAndTurned)
{
    Vehicle* tank = add(VehicleType::tank, 1.0f, 2.0f);
    tank->heading = kPi / 2;  // a quarter turn: +z goes to +x
    Vehicle* maser = add(VehicleType::maser, -1.0f, -2.0f);
    const Emitted e = draw(DetailLevel::low);
    ASSERT_EQ(e.markers, (std::vector<int>{kMaserM, kTankM}));  // newest first
    ASSERT_EQ(e.points.size(), 8u);
    const float maserOrigin[3] = {-1.0f, -0.5f, -2.0f};
    EXPECT_TRUE(near3(e.points[0].p, maserOrigin, 1e-3f));
    EXPECT_NEAR(e.points[1].p[0] - maser->x, 0.15f, 1e-3f);  // built large, shown at 0.15
    const float tankFront[3] = {2.0f, -0.5f, 2.0f};
    EXPECT_TRUE(near3(e.points[7].p, tankFront, 1e-3f));
}

TEST_F(ArmyListTest, OffThePlaneOnlyInTheMapView)
{
    add(VehicleType::tank, 9.0f, 0.0f);
    add(VehicleType::tank, 0.0f, -8.5f);
    // A camera that takes them in: what is left out is the drawing's choice,
    // not the view volume's.
    testing::orthoCube(kSize, 12.0f);
    EXPECT_TRUE(draw(DetailLevel::low).markers.empty());
    EXPECT_EQ(draw(DetailLevel::low, ViewCode::map).markers.size(), 2u);
}

TEST_F(ArmyListTest, UnknownTypeIsReportedForModelAndShadow)
{
    add(VehicleType::tank, 0, 1);
    add(static_cast<VehicleType>(11), 0, 2);
    testing::ReportCapture reports;
    const Emitted low = draw(DetailLevel::low);
    EXPECT_EQ(reports.count("Bogus Vehicle in Tank List! (drawTanks)"), 1);
    EXPECT_EQ(low.markers, std::vector<int>{kTankM});
    reports.clear();
    draw(DetailLevel::high);
    EXPECT_EQ(reports.count("Bogus Vehicle in Tank List! (drawTanks)"), 2);
}

TEST_F(ArmyListTest, MaserFiresOnlyInRangeAtALiveMonster)
{
    Vehicle* maser = add(VehicleType::maser, 0.0f, 2.0f);
    maser->maxRange = 3.0f;
    struct Case {
        int firing;
        float distance;
        int dead;
        size_t lines;
    };
    const Case cases[] = {
        {1, 2.0f, 0, 2}, {1, 0.4f, 0, 0}, {1, 0.5f, 0, 2}, {1, 3.0f, 0, 2}, {1, 3.1f, 0, 0},
        {0, 2.0f, 0, 0}, {1, 2.0f, 1, 0},
    };
    for (const Case& c : cases) {
        maser->firing = c.firing;
        maser->distance = c.distance;
        player_.dead = c.dead;
        EXPECT_EQ(draw(DetailLevel::medium).lines.size(), c.lines)
            << "firing " << c.firing << " distance " << c.distance << " dead " << c.dead;
    }
}

TEST_F(ArmyListTest, BeamGoesToTheNearestMonster)
{
    Vehicle* maser = add(VehicleType::maser, 0.0f, 2.0f);
    maser->maxRange = 3.0f;
    maser->distance = 2.0f;
    maser->firing = 1;
    maser->jitterX = 0.1f;
    Target head;
    Target* other = newRecord<Target>();
    other->x = 1.0f;
    other->z = 3.0f;  // 1.41 from the maser, the player 2.0
    other->monster.bodyTop = 0.6f;
    other->monster.bodyBottom = -1.0f;
    insertAfterHead(&head, other);

    const Emitted e = draw(DetailLevel::medium, ViewCode::overview, &head);
    ASSERT_EQ(e.lines.size(), 2u);
    const float gun[3] = {0.0f, -0.5f + 0.375f, 2.0f};
    const float middle[3] = {1.1f, -0.2f, 3.0f};
    for (const auto& line : e.lines) {
        EXPECT_TRUE(near3(line[0].p, gun, 1e-3f));
        EXPECT_TRUE(near3(line[1].p, middle, 1e-3f));
    }
    // A dead monster nearer than the player still draws the beam's aim, so
    // no beam at all.
    other->monster.dead = 1;
    EXPECT_TRUE(draw(DetailLevel::medium, ViewCode::overview, &head).lines.empty());

    // Moved away, the player's monster at the origin is nearer.
    other->x = 3.0f;
    other->z = 5.0f;
    const Emitted toPlayer = draw(DetailLevel::medium, ViewCode::overview, &head);
    ASSERT_EQ(toPlayer.lines.size(), 2u);
    const float playerMiddle[3] = {0.1f, 0.2f, 0.0f};
    EXPECT_TRUE(near3(toPlayer.lines[0][1].p, playerMiddle, 1e-3f));
    delete other;
}

TEST_F(ArmyListTest, EveryBeamWeaponHasAVisibleGlow)
{
    // The glow is the wide second line over the white core; with blending on
    // an alpha of 0 would leave only the core.
    struct Case {
        VehicleType type;
        const float* glow;
        float alpha;
    };
    const Case cases[] = {
        {VehicleType::maser, skyBlue, skyBlue[3]},
        {VehicleType::mechaG, red, red[3]},
        {VehicleType::hunter, orange, skyBlue[3]},
    };
    for (const Case& c : cases) {
        Vehicle* v = add(c.type, 0.0f, 2.0f);
        v->maxRange = 3.0f;
        v->distance = 2.0f;
        v->firing = 1;
        const Emitted e = draw(DetailLevel::high);
        testing::freeRecordsAfter(head_);
        head_.next = nullptr;
        ASSERT_EQ(e.lines.size(), 2u) << vehicleTypeIndex(c.type);
        const float* got = e.lines[1][0].c;
        EXPECT_TRUE(near3(got, c.glow, 1e-3f)) << vehicleTypeIndex(c.type);
        EXPECT_NEAR(got[3], c.alpha, 1e-3f) << vehicleTypeIndex(c.type);
    }
    // The palette entry is shared with everything else that is orange.
    EXPECT_EQ(orange[3], 0.0f);
}

TEST_F(ArmyListTest, HeroThrowsItsBeamMidBurst)
{
    Vehicle* hero = add(VehicleType::hero, 0.0f, -2.0f);
    hero->maxRange = 3.0f;
    hero->distance = 2.0f;
    struct Case {
        int variant, firing;
        bool beam;
    };
    const Case cases[] = {{1, 10, false}, {1, 11, true}, {1, 29, true}, {1, 30, false}, {0, 20, false}};
    for (const Case& c : cases) {
        hero->variant = static_cast<signed char>(c.variant);
        hero->firing = c.firing;
        const Emitted e = draw(DetailLevel::medium);
        // The beam's quads end in white at the middle of the player's body.
        const float middle[3] = {0.0f, 0.2f, 0.0f};
        bool found = false;
        for (const auto& poly : e.polygons) {
            for (const Vertex& v : poly) {
                found = found || (near3(v.p, middle, 0.05f) && near3(v.c, white, 1e-3f));
            }
        }
        EXPECT_EQ(found, c.beam) << "variant " << c.variant << " firing " << c.firing;
    }
}

// ---------------------------------------------------------------- blasts

TEST_F(ArmyDrawTest, ExplosionsByAgeAndDetail)
{
    DisplayListIds& l = catalogue().lists;
    for (int n = 1; n <= kBallSizes; ++n) {
        l.dlBall[n] = marker(n);
        l.dlSmallBall[n] = marker(100 + n);
    }
    Explosion head;
    std::vector<Explosion*> owned;
    for (int age = 0; age <= 11; ++age) {  // newest first: list order 11 down to 0
        Explosion* e = newRecord<Explosion>();
        e->age = age;
        insertAfterHead(&head, e);
        owned.push_back(e);
    }
    const std::vector<int> all = {10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    EXPECT_EQ(feedback([&] { drawExplosions(viewRecords(&head), DetailLevel::low); }).markers,
              (std::vector<int>{109, 107, 105, 103, 101}));
    EXPECT_EQ(feedback([&] { drawExplosions(viewRecords(&head), DetailLevel::medium); }).markers, all);
    EXPECT_EQ(feedback([&] { drawExplosions(viewRecords(&head), DetailLevel::vector); }).markers, all);

    // At High each blast fades with its age, and the shared yellow is
    // handed back as it was for whatever else is drawn in it (the last
    // blast, of age 0, would have left it at 1.1).
    const Emitted high = feedback([&] { drawExplosions(viewRecords(&head), DetailLevel::high); });
    ASSERT_EQ(high.markers, all);
    ASSERT_EQ(high.points.size(), 40u);
    EXPECT_NEAR(high.points[0].c[3], 0.1f, 1e-3f);   // age 10
    EXPECT_NEAR(high.points[32].c[3], 0.9f, 1e-3f);  // age 2
    EXPECT_FLOAT_EQ(yellow[3], 0.0f);
    EXPECT_FALSE(rc::isEnabled(rc::kBlend));
    head.next = nullptr;
    for (Explosion* e : owned) delete e;
}

// ---------------------------------------------------------------- shots

class ProjectileTest : public ArmyDrawTest {
protected:
    enum Marker { kRedM = 20, kCyanLargeM, kCyanSmallM };
    ProjectileTest()
    {
        DisplayListIds& l = catalogue().lists;
        l.dlShellRed = marker(kRedM);
        l.dlShellCyanLarge = marker(kCyanLargeM);
        l.dlShellCyanSmall = marker(kCyanSmallM);
    }
    ~ProjectileTest() override { testing::freeRecordsAfter(head_); }
    void add(ProjectileKind kind, float x, float z, float y = 0.0f)
    {
        Projectile* p = newRecord<Projectile>();
        p->kind = kind;
        p->x = x;
        p->y = y;
        p->z = z;
        // Appended, so the list runs in the order of the calls.
        Projectile* last = &head_;
        while (last->next != nullptr) last = last->next;
        last->next = p;
    }
    Emitted draw(DetailLevel detail, int gameFrame = 0, const Fire* fires = nullptr, int fireCount = 0)
    {
        return feedback([&] { drawProjectiles(viewRecords(&head_), gameFrame, std::span<const Fire>(fires, fireCount), 0, detail); });
    }
    Projectile head_;
};

TEST_F(ProjectileTest, KindsSpinsAndShadows)
{
    add(ProjectileKind::techsShot, 1, 1);
    add(ProjectileKind::heroShot, -1, 1);
    add(ProjectileKind::droplet, 1, -1);
    add(ProjectileKind::burningSpot, -1, -1);
    add(ProjectileKind::techsShot, 8.2f, 0);  // off the plane
    const Emitted low = draw(DetailLevel::low, 3);
    EXPECT_EQ(low.markers, (std::vector<int>{kRedM, kCyanLargeM, kCyanSmallM}));
    EXPECT_EQ(shadowQuads(low), 0);
    // Frame 3: 30 degrees about x, then about y, for the spun shots; the
    // droplet is not turned.
    const float c = std::cos(30 * kPi / 180), s = std::sin(30 * kPi / 180);
    const float turnedZ[3] = {1 + s, -c * s, 1 + c * c};  // (0, 0, 1) turned, at (1, 0, 1)
    EXPECT_TRUE(near3(low.points[3].p, turnedZ, 1e-3f));
    const float droplet[3] = {1, 1, -1};
    EXPECT_TRUE(near3(low.points[10].p, droplet, 1e-3f));

    EXPECT_EQ(shadowQuads(draw(DetailLevel::medium, 3)), 2 * 2);  // the two spun shots
}

TEST_F(ProjectileTest, UnknownKindIsReportedAndSkipped)
{
    add(static_cast<ProjectileKind>(7), 0, 0);
    add(ProjectileKind::techsShot, 0, 0);
    testing::ReportCapture reports;
    EXPECT_EQ(draw(DetailLevel::low).markers, std::vector<int>{kRedM});
    EXPECT_EQ(reports.count("Bogus Projectile in Projectile List! (drawProjectiles)"), 1);
}

TEST_F(ProjectileTest, ScorchTrailJoinsOnlyNeighbours)
{
    // A run along x in steps of 0.2, then a jump of 0.35, then one more.
    for (float x : {0.0f, 0.2f, 0.4f, 0.75f, 0.95f}) add(ProjectileKind::scorchPoint, x, 0.5f);
    const Emitted e = draw(DetailLevel::low);
    ASSERT_EQ(e.lines.size(), 3u);
    for (const auto& line : e.lines) {
        EXPECT_NEAR(line[0].p[1], -0.997f, 1e-3f);
        EXPECT_LT(std::fabs(line[0].p[0] - line[1].p[0]), 0.3f);
        EXPECT_TRUE(near3(line[0].c, darkGrey, 1e-3f));
    }
}

TEST_F(ProjectileTest, ScorchTrailKeepsFortyNinePoints)
{
    for (int i = 0; i < 60; ++i) add(ProjectileKind::scorchPoint, -3.0f + 0.1f * static_cast<float>(i), 0);
    float before = 3.5f;
    rc::lineWidth(before);
    const Emitted e = draw(DetailLevel::high);
    EXPECT_EQ(e.lines.size(), 48u);
    float after = 0;
    after = rc::currentLineWidth();
    EXPECT_FLOAT_EQ(after, before);
}

TEST_F(ProjectileTest, FiresStandOnTheGroundByTheirGlow)
{
    const Fire fires[] = {
        {1.0f, 2.0f, 0.1f, 0.2f, 0.3f, 0.25f},
        {9.0f, 0.0f, 0.1f, 0.1f, 0.1f, 0.5f},  // off the plane
    };
    const Emitted e = draw(DetailLevel::medium, 0, fires, 2);
    // Four triangular sides, in (1, glow, 0), apex at twice the height.
    ASSERT_EQ(e.polygons.size(), 4u);
    const float flame[3] = {1.0f, 0.25f, 0.0f};
    const float apex[3] = {1.0f, -1.0f + 0.6f, 2.0f};
    for (const auto& tri : e.polygons) {
        EXPECT_TRUE(near3(tri[0].c, flame, 1e-3f));
        const bool hasApex = std::any_of(tri.begin(), tri.end(), [&](const Vertex& v) { return near3(v.p, apex, 1e-3f); });
        EXPECT_TRUE(hasApex);
        for (const Vertex& v : tri) EXPECT_GE(v.p[1], -1.0f - 1e-3f);
    }
}

TEST_F(ProjectileTest, LowDetailDrawsFiresSmaller)
{
    // A fire at the top of the width range, the bottom of the depth range,
    // and 0.35 tall (half its flame's height).
    const Fire fires[] = {{1.0f, 2.0f, 0.17f, 0.03f, 0.35f, 0.5f}};
    struct Case {
        DetailLevel detail;
        float halfWidth, halfDepth, apex;
    };
    for (const Case& c : {Case{DetailLevel::medium, 0.17f, 0.03f, -0.3f}, Case{DetailLevel::low, 0.13f, 0.01f, -0.4f}}) {
        SCOPED_TRACE(c.detail);
        const Emitted e = draw(c.detail, 0, fires, 1);
        ASSERT_FALSE(e.polygons.empty());
        float halfWidth = 0, halfDepth = 0, top = -9;
        for (const auto& tri : e.polygons) {
            for (const Vertex& v : tri) {
                halfWidth = std::max(halfWidth, std::fabs(v.p[0] - 1.0f));
                halfDepth = std::max(halfDepth, std::fabs(v.p[2] - 2.0f));
                top = std::max(top, v.p[1]);
            }
        }
        EXPECT_NEAR(halfWidth, c.halfWidth, 1e-3f);
        EXPECT_NEAR(halfDepth, c.halfDepth, 1e-3f);
        EXPECT_NEAR(top, c.apex, 1e-3f);
    }
}

// The white shell itself is a list recompiled every frame, so it is looked
// at in the pixels: straight on at frame 0 (no spin) a red ribbon crosses it
// on Christmas Day only.
TEST_F(ProjectileTest, ChristmasShellsCarryARibbon)
{
    catalogue().lists.dlShell = rc::genMeshes(1);
    add(ProjectileKind::ballistic, 0, 0);
    auto redPixels = [&](int christmas) {
        rc::matrixMode(rc::kProjection);
        rc::loadIdentity();
        rc::ortho(-0.1, 0.1, -0.1, 0.1, -1, 1);
        rc::matrixMode(rc::kModelView);
        rc::clearColor(0, 0, 0, 1);
        rc::clear(rc::kColourBuffer | rc::kDepthBuffer);
        rc::enable(rc::kDepthTest);
        drawProjectiles(viewRecords(&head_), 0, {}, christmas, DetailLevel::high);
        submitRecorded();
        int reds = 0, whites = 0;
        for (int y = 0; y < kSize; y += 4) {
            for (int x = 0; x < kSize; x += 4) {
                const auto p = ctx_.pixel(x, y);
                reds += p.r > 150 && p.g < 80;
                whites += p.r > 150 && p.g > 150;
            }
        }
        return std::pair{reds, whites};
    };
    const auto plain = redPixels(0);
    EXPECT_EQ(plain.first, 0);
    EXPECT_GT(plain.second, 1000);
    const auto present = redPixels(1);
    EXPECT_GT(present.first, 100);
    EXPECT_GT(present.second, 500);
}

} // namespace
} // namespace stompwick
