/*
 * Checks how vehicles behave from frame to frame: choosing a quarry, firing, ramming, turning and
 * moving, and ending as wrecks. The fixture empties the lists and puts the player's monster at the
 * origin; tests then add units and Targets with known values and run updateTanks through step(),
 * or updateSlagTanks for the wrecks. Projectiles are created but not moved, so their number shows
 * what was fired, while beams and contact change energy at once. Several tests call SetUp() again
 * for each row, which discards all earlier records, so pointers have to be taken anew after it.
 */
#include <gtest/gtest.h>

#include <optional>

#include <cmath>
#include <vector>

#include "game/game_state.h"
#include "game/projectiles.h"
#include "game/vehicle_create.h"
#include "game/vehicles.h"
#include "support/test_support.h"

namespace stompwick {
namespace {

// The rows of kTypeValues are looked up through vehicleTypeIndex, so their order has to follow
// that index.
struct TypeValues {
    float maxRange, minRange, speed;
    int hitPoints;
    float y;
};

// Creation values per type (heights of the flyers at the middle of their
// range).
constexpr TypeValues kTypeValues[kVehicleTypeCount] = {
    {6, 0.5f, 0.03f, 1, -1},       {3, 0.5f, 0.036f, 1, -1},  {4, 0.5f, 0.045f, 1, 0},
    {4.5f, 0.5f, 0.03f, 50, -0.6f}, {4.5f, 0.5f, 0.036f, 20, 0}, {4, 0.5f, 0.03f, 100, -0.42f},
    {1.5f, 0, 0.12f, 1, 1.5f},     {4, 0.5f, 0.024f, 1, -1},  {5, 4.5f, 0.18f, 1, 1.0f},
};

class VehicleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::freshGame(11);
        GameState& g = gameState();
        testing::emptyLists();
        g.player = bodyOf(MonsterType::googelon);
        g.reloadTime = 43;
        g.shellSpread = 200;
    }
    void TearDown() override { resetGameState(); }

    // Fills in only what these tests need of a monster. The body spans -1 to 0.3 in height, or
    // -0.1 to 0.4 for Flutter, and the contact cases are chosen around these edges.
    static Monster bodyOf(MonsterType type)
    {
        Monster m;
        m.type = type;
        m.energy = 100;
        m.reach = type == MonsterType::flutter ? 0.5f : 0.3f;
        m.bodyTop = type == MonsterType::flutter ? 0.4f : 0.3f;
        m.bodyBottom = type == MonsterType::flutter ? -0.1f : -1.0f;
        return m;
    }

    // A unit of that type at (x, z), facing the origin, that holds its
    // ground unless told otherwise.
    static Vehicle* addUnit(VehicleType type, float x, float z, float standOff = 100)
    {
        const TypeValues& t = kTypeValues[vehicleTypeIndex(type)];
        Vehicle* v = newRecord<Vehicle>();
        v->type = type;
        v->x = x;
        v->y = t.y;
        v->z = z;
        v->maxRange = t.maxRange;
        v->minRange = t.minRange;
        v->speed = t.speed;
        v->hitPoints = t.hitPoints;
        // At the default of 100 a unit is already close enough and stays put, while 0 lets it
        // advance. Bombers and fighters get -1 whatever the caller asks for, so they keep flying.
        v->standOff = (type == VehicleType::bomber || type == VehicleType::fighter) ? -1 : standOff;
        v->heading = std::atan2(x, z) + kPi;
        // The newest unit is walked first, which matters wherever two units are added.
        insertAfterHead(gameState().tanks, v);
        return v;
    }

    // Targets are linked in the order given (the list is newest first).
    static Target* appendTarget(float x, float z, MonsterType type = MonsterType::googelon)
    {
        GameState& g = gameState();
        Target* t = newRecord<Target>();
        t->monster = bodyOf(type);
        t->x = x;
        t->z = z;
        // Starting at the head record makes this work for an empty list too: the head itself then
        // gets the new Target as its next.
        Target* last = g.targets;
        while (last->next != nullptr) {
            last = last->next;
        }
        last->next = t;
        return t;
    }

    static void step(int frame = 0)
    {
        GameState& g = gameState();
        // The frame number is passed in, so a test can choose it freely. The bomber, for one,
        // drops only on odd frames.
        updateTanks({g.tanks, g.slagTanks, &g.player, g.targets, g.shellSpread, g.reloadTime, frame});
    }

    static int countKind(ProjectileKind kind) { return testing::countProjectiles(kind); }
    static int projectiles() { return listLength(gameState().projectiles); }
    static int explosions() { return listLength(gameState().explosions); }
    static int tanks() { return listLength(gameState().tanks); }
    static int wrecks() { return listLength(gameState().slagTanks); }
};

TEST_F(VehicleTest, QuarryIsTheNearestFirstListedMonster)
{
    struct Case {
        float ax, az, bx, bz; // the two Targets, in list order
        // The order of preference shows only in ties: the first Target goes before the second, and
        // both go before the player's monster.
        int expected;         // 0 first Target, 1 second, -1 the player's monster
    };
    // The unit stands at (0, 4), 4 from the player's monster.
    const Case cases[] = {
        {0, 8, 4, 4, 0},       // all three tie: the first Target
        {0, 8.5f, 4, 4, 1},    // the second Target is strictly nearer
        {0, 8.5f, 4.5f, 4, -1}, // the player's monster is strictly nearer
        {0, 8, 1, 4, 1},
    };
    GameState& g = gameState();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.ax << "," << c.az << " " << c.bx << "," << c.bz);
        SetUp();
        Target* a = appendTarget(c.ax, c.az);
        Target* b = appendTarget(c.bx, c.bz);
        Vehicle* v = addUnit(VehicleType::tank, 0, 4);
        step();
        Monster* expected = c.expected == 0 ? &a->monster : c.expected == 1 ? &b->monster : &g.player;
        EXPECT_EQ(v->target, expected);
        // Where the expected quarry stands, with the player's monster at the origin. The 4
        // subtracted below is the unit's own z.
        const float tx = c.expected == 0 ? c.ax : c.expected == 1 ? c.bx : 0;
        const float tz = c.expected == 0 ? c.az : c.expected == 1 ? c.bz : 0;
        EXPECT_NEAR(v->distance, std::hypot(tx, tz - 4), 1e-5);
    }
}

// For every type: what it fires at a Target in range, and that nothing is
// fired while the player's monster is dead.
TEST_F(VehicleTest, WeaponsFireOnlyWhileThePlayersMonsterLives)
{
    struct Row {
        VehicleType type;
        int variant;
        std::optional<ProjectileKind> kind; // projectile kind fired, if any
        bool beam;
    };
    const Row rows[] = {
        {VehicleType::tank, 0, ProjectileKind::ballistic, false},    {VehicleType::maser, 0, std::nullopt, true},
        {VehicleType::helo, 0, ProjectileKind::straightShot, false}, {VehicleType::mechaG, 0, ProjectileKind::straightShot, true},
        {VehicleType::hunter, 0, ProjectileKind::straightShot, true}, {VehicleType::hero, 0, ProjectileKind::heroShot, false},
        {VehicleType::hero, 1, std::nullopt, true},             {VehicleType::bomber, 0, ProjectileKind::ballistic, false},
        {VehicleType::launcher, 0, ProjectileKind::straightShot, false}, {VehicleType::fighter, 0, ProjectileKind::straightShot, false},
    };
    GameState& g = gameState();
    for (const Row& r : rows) {
        for (int playerDead : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << "type " << r.type << " variant " << r.variant
                                              << " dead " << playerDead);
            SetUp();
            g.player.dead = playerDead;
            // Far from the origin, so that the Target and not the player's monster is the nearest
            // quarry for each type.
            Target* quarry = appendTarget(0, 20);
            const TypeValues& t = kTypeValues[vehicleTypeIndex(r.type)];
            // The middle of the type's range. A tank gets (0.5 + 6) / 2 = 3.25 and so stands at z
            // = 16.75.
            const float d = (t.minRange + t.maxRange) / 2;
            Vehicle* v = addUnit(r.type, 0, 20 - d);
            // addUnit turns the unit towards the origin, but here the quarry lies the other way,
            // towards +z.
            v->heading = 0; // facing the Target
            v->variant = static_cast<signed char>(r.variant);
            v->reload = 0;
            // Not every type fires in its first frame within range, so the units get eighty frames
            // to do so.
            for (int frame = 1; frame <= 80; ++frame) {
                step(frame);
            }
            // It is the death of the player's monster that silences the units, even though their
            // quarry here is a Target that is still alive.
            if (playerDead != 0) {
                EXPECT_EQ(projectiles(), 0);
                EXPECT_EQ(quarry->monster.energy, 100.0f);
                continue;
            }
            EXPECT_EQ(v->target, &quarry->monster);
            if (r.kind) {
                EXPECT_GT(countKind(*r.kind), 0);
                EXPECT_EQ(countKind(*r.kind), projectiles()) << "only that kind";
            } else {
                EXPECT_EQ(projectiles(), 0);
            }
            // Shots are never moved in this test and so cannot hit. A loss of energy can only come
            // from a beam.
            EXPECT_EQ(quarry->monster.energy < 100.0f, r.beam);
            EXPECT_EQ(g.player.energy, 100.0f);
            for (const Projectile* p = g.projectiles->next; p != nullptr; p = p->next) {
                EXPECT_EQ(p->owner, nullptr);
            }
        }
    }
}

TEST_F(VehicleTest, ContactHurtsBothOnlyWithinTheBody)
{
    struct Case {
        MonsterType monsterType;
        VehicleType vehicleType;
        float y;
        bool contact;
        int points; // per frame of contact
    };
    // The upper edge of the body belongs to it: a hunter at 0.3 touches Googelon, a helicopter at
    // 0.31 does not. Flutter's body begins at -0.1, so a tank on the ground passes beneath it.
    const Case cases[] = {
        {MonsterType::googelon, VehicleType::tank, -1, true, 5},     {MonsterType::googelon, VehicleType::mechaG, -0.6f, true, 4},
        {MonsterType::googelon, VehicleType::hunter, 0.3f, true, 3}, {MonsterType::googelon, VehicleType::hero, -0.42f, true, 5},
        {MonsterType::googelon, VehicleType::helo, 0.31f, false, 0}, {MonsterType::flutter, VehicleType::tank, -1, false, 0},
        {MonsterType::flutter, VehicleType::helo, 0, true, 8},
    };
    GameState& g = gameState();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.monsterType << " " << c.vehicleType);
        SetUp();
        g.player = bodyOf(c.monsterType);
        // About 0.22 away, within the shortest reach of 0.3, so height alone decides the contact.
        Vehicle* v = addUnit(c.vehicleType, 0.1f, 0.2f);
        v->y = c.y;
        v->hitPoints = 30;
        // Keeps the unit from firing, so that any energy lost is due to contact.
        v->reload = 1000;
        step();
        // A frame of contact costs the monster 0.75 energy and the unit one hit point, and brings
        // the points for its type.
        EXPECT_EQ(g.player.energy, c.contact ? 99.25f : 100.0f);
        EXPECT_EQ(v->hitPoints, c.contact ? 29 : 30);
        EXPECT_EQ(g.player.score, c.points);

        // Never while the player's monster is dead.
        g.player.dead = 1;
        g.player.energy = 0;
        step();
        EXPECT_EQ(g.player.energy, 0.0f);
    }
}

TEST_F(VehicleTest, TankShellComesDownAtItsQuarry)
{
    GameState& g = gameState();
    // The spread that the pacing reaches late in a game.
    g.shellSpread = 500;
    Vehicle* v = addUnit(VehicleType::tank, 0, 4);
    for (int frame = 0; frame < 100 && projectiles() == 0; ++frame) {
        // Without a reload to wait for, the tank may fire as soon as its other conditions allow.
        // The loop stops at the first shot, so exactly one is in the list.
        v->reload = 0;
        step(frame);
    }
    ASSERT_EQ(projectiles(), 1);
    EXPECT_EQ(v->reload, 43);
    // A copy, so that the flight can be worked out here without touching the record in the list.
    Projectile p = *g.projectiles->next;
    EXPECT_EQ(p.kind, ProjectileKind::ballistic);
    EXPECT_NEAR(p.y, -0.85f, 1e-6);
    // Position first, then the loss of 0.01 in upward speed, until the shell is down at ground
    // level, -1. Swapping the two would shorten the flight and move the point of impact.
    while (p.y > -1) {
        p.x += p.vx;
        p.y += p.vy;
        p.z += p.vz;
        p.vy -= 0.01f;
    }
    EXPECT_NEAR(p.x, 0, 0.3f);
    // More room along the line of fire than across it, since the unit shoots along z.
    EXPECT_NEAR(p.z, 0, 0.6f);
}

TEST_F(VehicleTest, HeroFiresFortyFramesThenReloads)
{
    for (int variant : {0, 1}) {
        SCOPED_TRACE(variant);
        SetUp();
        GameState& g = gameState();
        Vehicle* v = addUnit(VehicleType::hero, 0, 2);
        v->variant = static_cast<signed char>(variant);
        int frame = 0;
        // The burst does not begin on a fixed frame, so the test waits for it, up to 200 frames.
        while (v->firing == 0 && frame < 200) {
            step(frame++);
        }
        // The frame that starts the burst is already its first of forty, which leaves 39. The
        // reload begins when they are used up.
        ASSERT_EQ(v->firing, 39);
        for (int i = 0; i < 39; ++i) {
            step(frame++);
        }
        EXPECT_EQ(v->firing, 0);
        EXPECT_EQ(v->reload, 43);
        // Frames 11..29 of the burst fire.
        if (variant == 0) {
            // Nineteen of the forty frames fire, two shots each, which makes 38.
            EXPECT_EQ(countKind(ProjectileKind::heroShot), 38);
            EXPECT_EQ(projectiles(), 38);
            EXPECT_EQ(g.player.energy, 100.0f);
        } else {
            EXPECT_EQ(projectiles(), 0);
            // The beam takes 0.5 in each of the same nineteen frames: 100 - 9.5 = 90.5.
            EXPECT_NEAR(g.player.energy, 100 - 19 * 0.5f, 1e-4);
        }
    }
}

TEST_F(VehicleTest, MaserBeamDrainsThenReloads)
{
    GameState& g = gameState();
    Vehicle* v = addUnit(VehicleType::maser, 0, 2);
    int frame = 0;
    while (v->firing == 0 && frame < 200) {
        step(frame++);
    }
    // One frame of the burst is over by the time firing is seen to be set, so it is added back.
    const int burst = v->firing + 1;
    ASSERT_GE(burst, 20);
    ASSERT_LE(burst, 24);
    while (v->firing > 0) {
        step(frame++);
    }
    EXPECT_EQ(v->reload, 43);
    // The beam drains 0.3 in each frame of the burst, the first one included. A burst of 20 leaves
    // 94, one of 24 leaves 92.8.
    EXPECT_NEAR(g.player.energy, 100 - burst * 0.3f, 1e-4);
    // During the reload nothing more is drained.
    step(frame++);
    EXPECT_NEAR(g.player.energy, 100 - burst * 0.3f, 1e-4);
}

TEST_F(VehicleTest, FighterFiresOnceUntilItHasBeenFarAway)
{
    Vehicle* v = addUnit(VehicleType::fighter, 0, 4.8f);
    // The fighter covers 0.18 a frame and can fire only between 4.5 and 5 away, so it must be put
    // back before each step or it would leave that band on its own.
    auto placeAt = [v](float z) {
        v->x = 0;
        v->z = z;
        v->heading = kPi;
    };
    step();
    EXPECT_EQ(countKind(ProjectileKind::straightShot), 4);
    EXPECT_EQ(v->reload, 1000);

    // Back in range without having left: no second volley.
    for (int frame = 1; frame < 50; ++frame) {
        placeAt(4.8f);
        step(frame);
    }
    EXPECT_EQ(projectiles(), 4);

    // More than 20 away clears the reload; it fires on its return.
    placeAt(20.5f);
    step();
    EXPECT_EQ(v->reload, 0);
    EXPECT_EQ(projectiles(), 4);
    placeAt(4.8f);
    step();
    EXPECT_EQ(countKind(ProjectileKind::straightShot), 8);
}

TEST_F(VehicleTest, BomberDropsOnOddFramesWhateverItsReload)
{
    GameState& g = gameState();
    // At 0.12 a frame the bomber moves from 0.5 to just beyond the origin in six frames, so it
    // stays within its range of 1.5 all the time.
    Vehicle* v = addUnit(VehicleType::bomber, 0, 0.5f);
    v->reload = 5000;
    std::vector<int> counts;
    for (int frame = 11; frame <= 16; ++frame) {
        step(frame);
        counts.push_back(projectiles());
    }
    // Frames 11, 13 and 15 each add a bomb and the even frames none, although the reload still
    // stands at 5000.
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 2, 2, 3, 3}));
    const Projectile* bomb = g.projectiles->next;
    EXPECT_EQ(bomb->kind, ProjectileKind::ballistic);
    EXPECT_EQ(bomb->vx, 0.0f);
    EXPECT_EQ(bomb->vy, 0.0f);
    // The bomb starts at rest, 0.1 below the bomber at 1.5.
    EXPECT_NEAR(bomb->y, 1.4f, 1e-6);
}

TEST_F(VehicleTest, TurnsTheShortWayAndMovesAlongItsHeading)
{
    // Just west of north of the player's monster, facing a little east of
    // south: the bearing lies across the 0/2 pi seam.
    Vehicle* v = addUnit(VehicleType::tank, 0.5f, 5, 0);
    v->heading = kPi - 0.3f;
    const float bearing = std::atan2(0.5f, 5.0f) + kPi;
    step();
    // Each step moves the heading a fifth of the way to the bearing: from 2.842 towards 3.241 it
    // comes to about 2.922.
    EXPECT_NEAR(v->heading, 0.8f * (kPi - 0.3f) + 0.2f * bearing, 1e-5);
    // The unit turns first and then moves, so the step follows the new heading and not the old
    // one.
    EXPECT_NEAR(v->dx, std::sin(v->heading) * 0.03f, 1e-6);
    EXPECT_NEAR(v->x, 0.5f + v->dx, 1e-6);
    EXPECT_EQ(v->steps, 1);

    SetUp();
    v = addUnit(VehicleType::tank, -0.5f, -5, 0); // bearing just above 0
    v->heading = kTwoPi - 0.1f;
    step();
    // A full turn is added to the bearing, 0.0997 becoming 6.383, so that the fifth is taken
    // across the seam: from 6.183 the heading goes to about 6.223. Mixed with the plain 0.0997 it
    // would come to about 4.97, a swing the long way round.
    const float wrapped = std::atan2(-0.5f, -5.0f) + kPi + kTwoPi;
    float expected = 0.8f * (kTwoPi - 0.1f) + 0.2f * wrapped;
    if (expected >= kTwoPi) {
        expected -= kTwoPi;
    }
    EXPECT_NEAR(v->heading, expected, 1e-5);
    EXPECT_GE(v->heading, 0.0f);
    EXPECT_LT(v->heading, kTwoPi);
}

TEST_F(VehicleTest, BlockedPathHoldsAGroundUnitButNotAFlyer)
{
    GameState& g = gameState();
    Tree* tree = newRecord<Tree>();
    tree->x = 0;
    tree->z = 4.5f;
    tree->y = -1;
    tree->top = 0;
    // Distance and bearing as seen from the monster. They are filled in by hand because step()
    // runs no tree update.
    tree->distance = 4.5f;
    tree->bearing = kPi;
    tree->intact = 1;
    insertAfterHead(g.trees, tree);
    Vehicle* tank = addUnit(VehicleType::tank, 0, 5, 0);
    Vehicle* bomber = addUnit(VehicleType::bomber, 0.0f, 5);
    bomber->y = -0.9f; // low enough for the tree to be in its way
    step();
    // Blocked, the tank does not even count a step, while the bomber moves its full 0.12 through
    // the same place.
    EXPECT_EQ(tank->steps, 0);
    EXPECT_EQ(tank->z, 5.0f);
    EXPECT_EQ(bomber->steps, 1);
    EXPECT_NEAR(bomber->z, 5 - 0.12f, 1e-5);
}

// The vehicle table still lists a unit that dies early in the walk; the path
// test of a later unit must neither read it freed nor be blocked by it.
TEST_F(VehicleTest, UnitDyingInTheWalkNeitherBlocksNorDangles)
{
    Vehicle* follower = addUnit(VehicleType::tank, 0, 0.8f, 0);
    // Inside the monster's reach and with a single hit point, so the contact of its first step
    // destroys it. As it is not hit hard, it leaves no wreck.
    Vehicle* rammer = addUnit(VehicleType::tank, 0, 0.1f, 0); // walked first: newest
    rammer->reload = follower->reload = 1000;
    // Built before the step, so the table still points to the rammer when the follower's path is
    // tested later in the same walk.
    buildVehicleTable();
    ASSERT_EQ(gameState().vehicleCount, 2);
    step();
    EXPECT_EQ(tanks(), 1);
    EXPECT_EQ(gameState().tanks->next, follower);
    EXPECT_EQ(follower->steps, 1);
    EXPECT_NEAR(follower->z, 0.8f - 0.03f, 1e-5);
}

TEST_F(VehicleTest, FarUnitsVanishQuietly)
{
    // The limit lies at 160. The farther unit is newer and so is walked first; its removal must
    // not lose the one behind it.
    Vehicle* near = addUnit(VehicleType::tank, 0, 159.99f);
    addUnit(VehicleType::tank, 0, 160.01f);
    step();
    EXPECT_EQ(tanks(), 1);
    EXPECT_EQ(gameState().tanks->next, near);
    EXPECT_EQ(explosions(), 0);
    EXPECT_EQ(wrecks(), 0);
}

// How each kind of loss ends: at once, or as a wreck for so many steps.
TEST_F(VehicleTest, WreckLifetimes)
{
    // How hard the last hit was decides the end of the weaker types: a tank at 0 vanishes, one at
    // -99 leaves a wreck. A mechaG, hero or hunter leaves one even at 0, and only these three are
    // entered in killCount.
    struct Row {
        VehicleType type;
        int hitPoints; // after the fatal hit
        float y;
        int wreckSteps; // 0: vanishes at once
        int killIndex;  // killCount entry counted at death, -1 none
    };
    const Row rows[] = {
        {VehicleType::tank, 0, -1, 0, -1},       {VehicleType::launcher, -3, -1, 0, -1}, {VehicleType::helo, 0, 0, 0, -1},
        {VehicleType::tank, -99, -1, 39, -1},    {VehicleType::maser, -120, -1, 39, -1}, {VehicleType::mechaG, 0, -0.6f, 39, vehicleTypeIndex(VehicleType::mechaG)},
        {VehicleType::hero, 0, -0.42f, 39, vehicleTypeIndex(VehicleType::hero)}, {VehicleType::hunter, 0, -0.52f, 11, vehicleTypeIndex(VehicleType::hunter)},
        {VehicleType::helo, -99, -0.52f, 11, -1}, {VehicleType::bomber, 0, 1.5f, 5, -1},  {VehicleType::fighter, 0, 1.0f, 5, -1},
    };
    GameState& g = gameState();
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "type " << r.type << " hp " << r.hitPoints);
        SetUp();
        // Out of reach of the monster and out of range of all weapons, but well inside the
        // distance at which units vanish.
        Vehicle* v = addUnit(r.type, 0, 30);
        v->y = r.y;
        v->hitPoints = r.hitPoints;
        v->reload = 1000;
        step();
        EXPECT_EQ(tanks(), 0);
        EXPECT_EQ(explosions(), 1);
        for (int i = 0; i < kVehicleTypeCount; ++i) {
            EXPECT_EQ(g.killCount[i], i == r.killIndex ? 1 : 0) << "entry " << i;
        }
        if (r.wreckSteps == 0) {
            EXPECT_EQ(wrecks(), 0);
            continue;
        }
        ASSERT_EQ(wrecks(), 1);
        // The record itself moves from one list to the other. Its reload, 1000 until now, starts
        // again at 1 and from here on counts the steps of the wreck.
        EXPECT_EQ(g.slagTanks->next, v);
        EXPECT_EQ(v->reload, 1);

        int steps = 0;
        std::vector<int> burstSteps;
        // The limit of 100 ends the loop with a failed count if a wreck never goes away.
        while (wrecks() > 0 && steps < 100) {
            const int before = countKind(ProjectileKind::ballistic);
            updateSlagTanks(g.slagTanks);
            ++steps;
            // updateSlagTanks does not take projectiles away, so a higher count means that this
            // very step threw out pieces.
            if (countKind(ProjectileKind::ballistic) > before) {
                burstSteps.push_back(steps);
            }
        }
        EXPECT_EQ(steps, r.wreckSteps);
        if (r.type == VehicleType::bomber || r.type == VehicleType::fighter) {
            // A bomber or fighter bursts in both of its last two steps, a mechaG or hero only in
            // its last.
            EXPECT_EQ(burstSteps, (std::vector<int>{4, 5}));
        } else if (r.type == VehicleType::mechaG || r.type == VehicleType::hero) {
            EXPECT_EQ(burstSteps, (std::vector<int>{39}));
        } else {
            EXPECT_TRUE(burstSteps.empty());
        }
        if (r.type == VehicleType::helo || r.type == VehicleType::hunter) {
            // The newest explosion is the one on the ground, at -1, where the fall of the wreck
            // ended.
            EXPECT_EQ(g.explosions->next->y, -1.0f); // the crash
        }
    }
}

TEST_F(VehicleTest, WreckBurstsThrowTheirPieces)
{
    struct Row {
        VehicleType type;
        int variant;
        int pieces;
    };
    // Every cell of the 3 x 3 x 3 burst for these; a hero throws two each.
    const Row rows[] = {{VehicleType::mechaG, 0, 27}, {VehicleType::hero, 0, 54}, {VehicleType::hero, 1, 54}};
    GameState& g = gameState();
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.type << " " << r.variant);
        SetUp();
        Vehicle* w = newRecord<Vehicle>();
        w->type = r.type;
        w->variant = static_cast<signed char>(r.variant);
        // The last step of a wreck's life, so a single update sets off the burst and removes the
        // wreck.
        w->reload = 39;
        insertAfterHead(g.slagTanks, w);
        updateSlagTanks(g.slagTanks);
        EXPECT_EQ(wrecks(), 0);
        EXPECT_EQ(projectiles(), r.pieces);
        if (r.type == VehicleType::hero && r.variant == 0) {
            // One of the hero's two pieces per cell is a heroShot, the other is of some other
            // kind.
            EXPECT_EQ(countKind(ProjectileKind::heroShot), 27);
        }
        for (const Projectile* p = g.projectiles->next; p != nullptr; p = p->next) {
            // Compares the numbers behind the kinds, so this depends on their order in
            // ProjectileKind. Variant 0 may go up to two past techsShot, variant 1 no further than
            // techsShot itself.
            EXPECT_LE(static_cast<int>(p->kind), static_cast<int>(ProjectileKind::techsShot) + (r.variant == 0 ? 2 : 0));
            EXPECT_GT(p->vy, 0.0f);
        }
    }
}

} // namespace
} // namespace stompwick
