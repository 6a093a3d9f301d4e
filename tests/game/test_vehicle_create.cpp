/*
 * Checks how vehicles enter the world and how they get in each other's way. A vehicle is made by
 * addNewTank, which picks or takes a type and a place, fills in that type's values and links the
 * record directly behind the list head, where the fixture picks it up. Path checks then compare a
 * tried distance, heading and height with the stored positions of objects and of other vehicles.
 * Those others are found through a table that buildVehicleTable fills from the live list and then
 * the wrecks, so it has to be rebuilt after the lists change. The arrival odds are also checked on
 * their own, without any world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "game/game_state.h"
#include "game/level.h"
#include "game/random.h"
#include "game/report.h"
#include "game/vehicle_create.h"
#include "game/vehicle_types.h"
#include "game/vehicle_types.h"
#include "support/test_support.h"

namespace stompwick {
namespace {

using testing::ReportCapture;

// Each test gets lists that hold nothing but a head record, and the state is reset afterwards so
// that nothing carries over.
struct VehicleFixture : ::testing::Test {
    void SetUp() override
    {
        testing::freshGame(7);
        GameState& g = gameState();
        g.tanks = newRecord<Vehicle>();
        g.slagTanks = newRecord<Vehicle>();
        g.trees = newRecord<Tree>();
        g.targets = newRecord<Target>();
        // This is the reload a new vehicle starts with unless its type has its own.
        g.reloadTime = 43;
    }
    void TearDown() override { resetGameState(); }

    // With the defaults, addNewTank chooses both type and place; a given type and place such as
    // (2, 3) are used as they are. The newest vehicle is always the head's next, which is what
    // makes the return value right.
    Vehicle* spawn(int gameFrame, int type = -1, float x = 0, float z = 0)
    {
        GameState& g = gameState();
        addNewTank(g.targets, x, z, type, g.tanks, g.trees, gameFrame, g.reloadTime, &g.player);
        return g.tanks->next;
    }
    // Has no default for the type, so a call with only a frame can mean just the overload above.
    Vehicle* spawn(int gameFrame, VehicleType type, float x = 0, float z = 0)
    {
        return spawn(gameFrame, vehicleTypeIndex(type), x, z);
    }
    // The new head keeps the list usable for the next spawn, which inserts behind it.
    void clearTanks()
    {
        freeTanks(gameState().tanks);
        gameState().tanks = newRecord<Vehicle>();
    }
};

TEST_F(VehicleFixture, RandomTypesUnlockAsTheGameGoesOn)
{
    struct Case {
        int frame;
        std::set<VehicleType> allowed;
    };
    // Each frame is the first on which another type is allowed; the last row adds two, since the
    // hunter opens at 2001 and the hero at 3001.
    const Case cases[] = {
        {0, {VehicleType::tank, VehicleType::helo, VehicleType::launcher}},
        {751, {VehicleType::tank, VehicleType::helo, VehicleType::launcher, VehicleType::maser, VehicleType::fighter}},
        {1001, {VehicleType::tank, VehicleType::helo, VehicleType::launcher, VehicleType::maser, VehicleType::fighter, VehicleType::bomber}},
        {1251, {VehicleType::tank, VehicleType::helo, VehicleType::launcher, VehicleType::maser, VehicleType::fighter, VehicleType::bomber, VehicleType::mechaG}},
        {3001, {VehicleType::tank, VehicleType::helo, VehicleType::launcher, VehicleType::maser, VehicleType::fighter, VehicleType::bomber, VehicleType::mechaG, VehicleType::hunter, VehicleType::hero}},
    };
    for (const Case& c : cases) {
        std::set<VehicleType> seen;
        // The rarest type, the hero, has two rolls in a hundred, so about 30 are expected in 1500
        // draws and missing it is practically impossible.
        for (int i = 0; i < 1500; ++i) {
            clearTanks(); // no caps in the way
            seen.insert(spawn(c.frame)->type);
        }
        // Comparing whole sets catches a type that comes too early as well as one that never
        // comes.
        EXPECT_EQ(seen, c.allowed) << "frame " << c.frame;
    }
}

TEST_F(VehicleFixture, CapsTurnSurplusBombersFightersMechaGsAndHeroesIntoTanks)
{
    // These six fill the caps: one bomber, one fighter, two mechaGs and two heroes. The list is
    // not cleared afterwards, so the caps stay full throughout the loop.
    spawn(0, VehicleType::bomber, 1, 1);
    spawn(0, VehicleType::fighter, 1, 2);
    spawn(0, VehicleType::mechaG, 2, 1);
    spawn(0, VehicleType::mechaG, 2, 2);
    spawn(0, VehicleType::hero, 3, 1);
    spawn(0, VehicleType::hero, 3, 2);
    std::map<VehicleType, int> counts;
    for (int i = 0; i < 3000; ++i) {
        // Frame 5000 is past every unlock, so only the caps can keep the four types away.
        Vehicle* v = spawn(5000);
        counts[v->type]++;
        if (v->type == VehicleType::tank || v->type == VehicleType::helo || v->type == VehicleType::launcher || v->type == VehicleType::maser ||
            v->type == VehicleType::hunter) {
            continue;
        }
        ADD_FAILURE() << "capped type " << int(v->type) << " came through";
        break;
    }
    EXPECT_GT(counts[VehicleType::tank], 0);
}

TEST_F(VehicleFixture, NewVehiclesEnterOnTheEdgeOfTheSpawnBox)
{
    for (int i = 0; i < 300; ++i) {
        Vehicle* v = spawn(0);
        // A spot on the edge has x or z at plus or minus 9, with the other coordinate free.
        const bool onEdge = std::fabs(std::fabs(v->x) - 9) < 1e-4 || std::fabs(std::fabs(v->z) - 9) < 1e-4;
        EXPECT_TRUE(onEdge) << v->x << ", " << v->z;
        const float d = std::sqrt(v->x * v->x + v->z * v->z);
        EXPECT_GE(d, 9 - 1e-4);
        // The corner is the farthest point: 9 times the root of 2 is about 12.728.
        EXPECT_LE(d, 12.73f);
        // A newcomer has no quarry yet; one is chosen later.
        EXPECT_EQ(v->target, nullptr);
        EXPECT_GE(v->standOff, 1);
        EXPECT_LT(v->standOff, 3);
        EXPECT_EQ(v->steps, 0);
        EXPECT_TRUE(v->variant == 0 || v->variant == 1);
    }
}

TEST_F(VehicleFixture, ASpotFartherThan16IsNeverAccepted)
{
    // A Target far out widens the box to well beyond 16 on one side.
    Target* far = newRecord<Target>();
    // At (30, 30) the target is about 42 from the origin, so many spots on the widened edge lie
    // beyond 16 and have to be drawn again.
    far->x = 30;
    far->z = 30;
    insertAfterHead(gameState().targets, far);
    int kept = 0;
    for (int i = 0; i < 200; ++i) {
        Vehicle* v = spawn(0);
        if (std::sqrt(v->x * v->x + v->z * v->z) <= 16) {
            ++kept;
        }
    }
    // Every vehicle found a spot within 16 (the 1000 attempts suffice).
    EXPECT_EQ(kept, 200);
}

TEST_F(VehicleFixture, PerTypeValuesAndTheHerosFlameColumn)
{
    struct Case {
        VehicleType type;
        float maxRange, minRange, speed;
        int hitPoints;
        float yLow, yHigh;
    };
    // Equal low and high values mean a fixed height; otherwise the height is drawn within the
    // range, such as -0.2 to 0.2 for a helo.
    const Case cases[] = {
        {VehicleType::tank, 6, 0.5f, 0.03f, 1, -1, -1},          {VehicleType::maser, 3, 0.5f, 0.036f, 1, -1, -1},
        {VehicleType::helo, 4, 0.5f, 0.045f, 1, -0.2f, 0.2f},    {VehicleType::mechaG, 4.5f, 0.5f, 0.03f, 50, -0.6f, -0.6f},
        {VehicleType::hunter, 4.5f, 0.5f, 0.036f, 20, -0.2f, 0.2f}, {VehicleType::hero, 4, 0.5f, 0.03f, 100, -0.42f, -0.42f},
        {VehicleType::bomber, 1.5f, 0, 0.12f, 1, 1.25f, 1.75f},  {VehicleType::launcher, 4, 0.5f, 0.024f, 1, -1, -1},
        {VehicleType::fighter, 5, 4.5f, 0.18f, 1, 0.8f, 1.2f},
    };
    for (const Case& c : cases) {
        clearTanks();
        // Frame 0 is before most types unlock, but a type asked for by name is not held to the
        // arrival schedule.
        Vehicle* v = spawn(0, c.type, 2, 3);
        EXPECT_FLOAT_EQ(v->maxRange, c.maxRange) << c.type;
        EXPECT_FLOAT_EQ(v->minRange, c.minRange) << c.type;
        EXPECT_FLOAT_EQ(v->speed, c.speed) << c.type;
        EXPECT_EQ(v->hitPoints, c.hitPoints) << c.type;
        EXPECT_GE(v->y, c.yLow - 1e-6f) << c.type;
        EXPECT_LE(v->y, c.yHigh + 1e-6f) << c.type;
        EXPECT_FLOAT_EQ(v->x, 2);
        EXPECT_FLOAT_EQ(v->z, 3);
        if (c.type == VehicleType::bomber || c.type == VehicleType::fighter) {
            // These two get -1 in place of the distance of 1 to 3 that a drawn vehicle may have.
            EXPECT_EQ(v->standOff, -1);
        }
        EXPECT_EQ(v->reload, c.type == VehicleType::launcher ? 14 : c.type == VehicleType::fighter ? 0 : 43) << c.type;
    }
    // Only the hero brought a flame column, at its own position.
    const Tree* flame = gameState().trees->next;
    ASSERT_NE(flame, nullptr);
    EXPECT_EQ(flame->next, nullptr);
    EXPECT_EQ(flame->kind, TreeClass::building);
    EXPECT_EQ(flame->type, 33);
    EXPECT_FLOAT_EQ(flame->x, 2);
    EXPECT_FLOAT_EQ(flame->z, 3);
    EXPECT_EQ(flame->intact, 1);
    EXPECT_EQ(flame->fallDirection, -1);
}

TEST_F(VehicleFixture, BogusTypeIsReportedAndStillInserted)
{
    ReportCapture reports;
    // No type has index 12, so no per-type values are filled in and hitPoints stays 0. The record
    // is linked all the same, so the caller still finds it behind the head.
    Vehicle* v = spawn(0, 12, 1, 1);
    EXPECT_EQ(reports.count("Bogus Vehicle Type! (addNewTank)"), 1);
    EXPECT_EQ(listLength(gameState().tanks), 1);
    EXPECT_EQ(v->hitPoints, 0);
}

TEST_F(VehicleFixture, PathBlockedByObjectsOnTheSameBearing)
{
    GameState& g = gameState();
    Tree* tree = newRecord<Tree>();
    tree->distance = 5;
    tree->bearing = 1.0f;
    tree->top = 0;
    insertAfterHead(g.trees, tree);
    Vehicle v;
    // The stored distances and bearings of trees are relative to the player, so the vehicle has to
    // be after the player for them to apply.
    v.target = &g.player;
    struct Case {
        float distance, heading, y;
        int blocked;
    };
    // With the object at 5, the tried distance may be from 0.3 less to 1.2 more: 4.75 and 6.1 are
    // blocked, 4.6 and 6.3 are free. The bearing may differ by up to 0.31.
    const Case cases[] = {
        {5, 1.0f, -1, 1},     // right behind the object
        {4.75f, 1.0f, -1, 1}, // object up to 0.3 farther
        {4.6f, 1.0f, -1, 0},  // object more than 0.3 farther
        {6.1f, 1.0f, -1, 1},  // object up to 1.2 nearer
        {6.3f, 1.0f, -1, 0},
        {5, 1.3f, -1, 1},     // within 0.31 of bearing
        {5, 1.32f, -1, 0},
        {5, 1.0f + kTwoPi, -1, 1}, // headings are compared modulo a turn
        {5, 1.0f, 0.6f, 1},   // top + 0.5 = 0.5 is not below 0.6? it is: passes over
    };
    for (const Case& c : cases) {
        // Height overrules the table: 0.6 is above the top of 0 plus 0.5, so the last row expects
        // a free path whatever its blocked column says.
        const int expected = (c.y > 0.5f) ? 0 : c.blocked;
        EXPECT_EQ(pathBlocked(&v, c.distance, c.heading, c.y), expected)
            << c.distance << " " << c.heading << " " << c.y;
    }
    // The first row's blocked position, but without a vehicle the answer is 0.
    EXPECT_EQ(pathBlocked(nullptr, 5, 1, -1), 0);
}

TEST_F(VehicleFixture, PathBlockedByAnotherVehicleAfterTheSameMonster)
{
    GameState& g = gameState();
    Vehicle* other = spawn(0, VehicleType::tank, 4, 4);
    other->target = &g.player;
    other->distance = 5;
    other->heading = 2;
    other->y = -1;
    // Needed before the calls below, because other vehicles are looked up in the table and not in
    // the list.
    buildVehicleTable();
    Vehicle v;
    v.target = &g.player;
    // Blocked on all three counts: 0.5 farther out than the other, 0.1 apart in heading and at the
    // same height. Each later call moves just one of these out of range.
    EXPECT_EQ(pathBlocked(&v, 5.5f, 2.1f, -1), 1);
    EXPECT_EQ(pathBlocked(&v, 5.9f, 2.1f, -1), 0); // other nearer by more than 0.8
    EXPECT_EQ(pathBlocked(&v, 4.7f, 2.1f, -1), 0); // other farther by more than 0.2
    EXPECT_EQ(pathBlocked(&v, 5.5f, 2.3f, -1), 0); // bearing differs by 0.22 or more
    EXPECT_EQ(pathBlocked(&v, 5.5f, 2.1f, -0.3f), 0); // height differs by more than 0.6
    // The position is exactly its own, so only recognising itself in the table can make this 0.
    EXPECT_EQ(pathBlocked(other, 5, 2, -1), 0);    // never blocked by itself
    Monster elsewhere;
    v.target = &elsewhere;
    EXPECT_EQ(pathBlocked(&v, 5.5f, 2.1f, -1), 0); // after another monster
}

TEST_F(VehicleFixture, VehicleTableOverflowKeeps199WithTheListsMessages)
{
    GameState& g = gameState();
    // 198 live vehicles and one wreck make 199, which fills the table exactly and must not be
    // reported.
    for (int i = 0; i < 198; ++i) {
        insertAfterHead(g.tanks, newRecord<Vehicle>());
    }
    insertAfterHead(g.slagTanks, newRecord<Vehicle>());
    ReportCapture reports;
    buildVehicleTable();
    EXPECT_EQ(g.vehicleCount, 199);
    EXPECT_TRUE(reports.messages().empty());

    Vehicle* lastWreck = newRecord<Vehicle>();
    insertAfterHead(g.slagTanks, lastWreck);
    buildVehicleTable();
    EXPECT_EQ(g.vehicleCount, 199);
    EXPECT_EQ(reports.count("Too Many Tanks on Plane"), 1);
    // Live vehicles take slots 0 to 197, and the newest wreck comes first in its list, so it gets
    // the last slot and the older wreck is left out.
    EXPECT_EQ(g.vehicleTablePtr[198], lastWreck);

    insertAfterHead(g.tanks, newRecord<Vehicle>());
    reports.clear();
    buildVehicleTable();
    // Told once per level, the repeats counted.
    EXPECT_TRUE(reports.messages().empty());
    flushRepeatedReports();
    EXPECT_EQ(reports.count("Too many tanks on plane"), 0);
    // Now 199 live vehicles and two wrecks make 201, two more than fit, and each one left out
    // counts as a repeat. The text must match in its capitals, as the check above shows.
    EXPECT_EQ(reports.count("Too Many Tanks on Plane (repeated 2 times)"), 1);
    EXPECT_EQ(reports.messages().size(), 1u);
}

// The arrival odds at the edges of each share of the roll and of each
// type's first frame.
TEST(ArrivingVehicleType, RollAndFrameEdges)
{
    using T = VehicleType;
    struct Case {
        int roll, frame;
        VehicleType type;
    };
    // Each share of the roll is tested at its edges: helo has 28 to 44, launcher 45 to 59, bomber
    // 60 to 64 and fighter 65 to 69. A roll whose type is not yet unlocked gives a tank, so roll
    // 90 is a tank at frame 3000 and a hero at 3001.
    const Case cases[] = {
        {0, 750, T::tank},     {0, 751, T::maser},    {27, 751, T::maser},   {28, 0, T::helo},
        {44, 0, T::helo},      {45, 0, T::launcher},  {59, 0, T::launcher},  {60, 1000, T::tank},
        {60, 1001, T::bomber}, {64, 1001, T::bomber}, {65, 750, T::tank},    {65, 751, T::fighter},
        {69, 751, T::fighter}, {70, 5000, T::tank},   {89, 5000, T::tank},   {90, 3000, T::tank},
        {90, 3001, T::hero},   {91, 3001, T::hero},   {92, 2000, T::tank},   {92, 2001, T::hunter},
        {96, 2001, T::hunter}, {97, 1250, T::tank},   {97, 1251, T::mechaG}, {99, 1251, T::mechaG},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(arrivingVehicleType(c.roll, c.frame), c.type) << "roll " << c.roll << " frame " << c.frame;
    }
}

} // namespace
} // namespace stompwick
