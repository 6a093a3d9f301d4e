// The autopilot's choice of goal, its turn, attack, walk and head tilt.
#include <gtest/gtest.h>

#include <cmath>

#include "game/game_state.h"
#include "game/level.h"
#include "game/simulation.h"
#include "support/test_support.h"

namespace stompwick {
namespace {

using testing::ReportCapture;

void emptyPlane(MonsterType type = MonsterType::googelon)
{
    testing::freshGame(9);
    GameState& g = gameState();
    g.tanks = newRecord<Vehicle>();
    g.trees = newRecord<Tree>();
    g.targets = newRecord<Target>();
    g.player.type = type;
    g.player = setPlayConditions(g.player); // heading 0: facing +z
}

void placeVehicle(VehicleType type, float x, float z, float y = -1)
{
    testing::placeVehicle(type, x, y, z);
}

Tree* placeBuilding(float x, float z, int intact = 1)
{
    Tree* w = newRecord<Tree>();
    w->kind = TreeClass::building;
    w->type = 2;
    w->x = x;
    w->y = -1;
    w->z = z;
    w->intact = static_cast<signed char>(intact);
    insertAfterHead(gameState().trees, w);
    return w;
}

// The player's monster driven once at the origin; returns the turn made.
int drive()
{
    GameState& g = gameState();
    const int before = g.player.heading;
    autopilot(g.player, 0, 0, g.player);
    return g.player.heading - before;
}

TEST(Autopilot, PicksTheStrongestThreatWithinEightOverNearerTanks)
{
    // Things east turn the monster right (+), west left (-); the tank sits
    // straight ahead, so turning to it means not turning at all.
    struct Case {
        const char* what;
        VehicleType type;
        float x;
        int turn;
    };
    const Case cases[] = {
        {"hero", VehicleType::hero, 7.9f, 22},
        {"MechaG", VehicleType::mechaG, -7.0f, -22},
        {"hunter", VehicleType::hunter, 6.0f, 22},
        {"maser", VehicleType::maser, -5.0f, -22},
        {"launcher", VehicleType::launcher, 4.0f, 22},
        {"hero out of range", VehicleType::hero, 8.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emptyPlane();
        placeVehicle(VehicleType::tank, 0, 1.0f);
        placeVehicle(c.type, c.x, 0);
        EXPECT_EQ(drive(), c.turn);
    }
}

TEST(Autopilot, BombersAndFightersOnlyWhenATankIsFartherAway)
{
    struct Case {
        const char* what;
        bool tank;
        float tankX; // the tank is west, the flyer 2 east, a building north
        int turn;
    };
    const Case cases[] = {
        {"no tank: the building", false, 0, 0},
        {"tank farther: the flyer", true, -4.0f, 22},
        {"tank nearer: the tank", true, -1.5f, -22},
    };
    for (VehicleType flyer : {VehicleType::bomber, VehicleType::fighter}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << " flyer " << flyer);
            emptyPlane();
            placeBuilding(0, 6);
            placeVehicle(flyer, 2.0f, 0, 1.0f);
            if (c.tank) {
                placeVehicle(VehicleType::tank, c.tankX, 0);
            }
            EXPECT_EQ(drive(), c.turn);
        }
    }
}

TEST(Autopilot, TurnsAtMostThreeQuartersOfTheTurnRate)
{
    struct Case {
        MonsterType type;
        int limit;
    };
    const Case cases[] = {{MonsterType::googelon, 22}, {MonsterType::vapour, 30}, {MonsterType::techs, 26}, {MonsterType::flutter, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        emptyPlane(c.type);
        placeVehicle(VehicleType::tank, 0, -3.0f); // straight behind
        gameState().player.heading = 10;
        EXPECT_EQ(std::abs(drive()), c.limit);
        // A small error turns by a fifteenth of it.
        emptyPlane(c.type);
        placeVehicle(VehicleType::tank, std::sin(0.1f) * 3, std::cos(0.1f) * 3); // 57 tenths right
        EXPECT_EQ(drive(), 3);
    }
}

TEST(Autopilot, AttacksOnlyWithEnergyAboveFifteenFacingAGoalWithinReach)
{
    struct Case {
        float energy;
        float distance;
        bool attacks;
    };
    const Case cases[] = {{15.0f, 2.0f, false}, {15.1f, 2.0f, true}, {80.0f, 3.4f, true}, {80.0f, 3.6f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.energy << " at " << c.distance);
        emptyPlane();
        placeVehicle(VehicleType::tank, 0, c.distance);
        gameState().player.energy = c.energy;
        drive();
        EXPECT_EQ(gameState().player.attacking, c.attacks ? 1 : 0);
    }
}

TEST(Autopilot, WalksByItsRules)
{
    struct Case {
        const char* what;
        MonsterType type;
        float energy;
        bool building; // else a tank, both straight ahead
        float distance;
        int forward, backward;
    };
    const Case cases[] = {
        {"energy 5 does not start a walk", MonsterType::googelon, 5.0f, false, 2.0f, 0, 0},
        {"a little more does", MonsterType::googelon, 5.1f, false, 2.0f, 1, 0},
        {"a far building draws it on", MonsterType::googelon, 50, true, 3.5f, 1, 0},
        {"at a building it stands", MonsterType::googelon, 50, true, 2.0f, 0, 0},
        {"too close, it backs off", MonsterType::techs, 50, true, 0.5f, 0, 1},
        {"The Vapour settles on a building", MonsterType::vapour, 50, true, 0.1f, 0, 0},
        {"The Vapour drifts on", MonsterType::vapour, 50, true, 0.3f, 1, 0},
        {"Flutter hovers over a building", MonsterType::flutter, 50, true, 0.9f, 0, 0},
        {"Flutter flies on otherwise", MonsterType::flutter, 50, true, 2.0f, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emptyPlane(c.type);
        if (c.building) {
            placeBuilding(0, c.distance);
        } else {
            placeVehicle(VehicleType::tank, 0, c.distance);
        }
        gameState().player.energy = c.energy;
        drive();
        EXPECT_EQ(gameState().player.forward, c.forward);
        EXPECT_EQ(gameState().player.backward, c.backward);
        EXPECT_EQ(gameState().player.moved, 1);
    }
}

TEST(Autopilot, TiltsTheHeadTowardTheGoal)
{
    emptyPlane();
    placeBuilding(0, 2.0f);
    drive();
    // Looking from 0.2 to the building's middle at -0.5, 1.4 away (not
    // walking): atan(0.7 / 1.4) is 265.6 tenths, so 150 + 115 / 15.
    EXPECT_EQ(gameState().player.tilt, 157);
}

TEST(Autopilot, WithNothingOnThePlaneKeepsHeadingAndTilt)
{
    emptyPlane();
    placeBuilding(1, 1, 0); // a ruin is not a goal
    GameState& g = gameState();
    g.player.heading = 1234;
    g.player.tilt = -77;
    drive();
    EXPECT_EQ(g.player.heading, 1234);
    EXPECT_EQ(g.player.tilt, -77);
    EXPECT_EQ(g.player.attacking, 0);
    EXPECT_EQ(g.player.moved, 1);
}

TEST(Autopilot, DrivesATargetFromItsOwnPositionAndLeavesThePlayersSteering)
{
    emptyPlane();
    GameState& g = gameState();
    Target* t = newRecord<Target>();
    t->monster.type = MonsterType::techs;
    t->monster = setPlayConditions(t->monster);
    t->x = 5;
    t->z = 5;
    insertAfterHead(g.targets, t);
    placeVehicle(VehicleType::tank, 5, 4); // just south of the Target, far from the origin's view
    g.steer = 0.5f;
    autopilot(t->monster, t->x, t->z, t->monster);
    EXPECT_EQ(t->monster.heading, 26); // turning toward south, at Techs' limit
    EXPECT_EQ(g.steer, 0.5f);

    drive(); // the player's monster: the tank is ahead-right of it
    EXPECT_NE(g.steer, 0.5f);
}

TEST(Autopilot, AfterAHundredRefusedStepsWalksAroundWhatStopsItThenGoesBack)
{
    // A maser 7 ahead: too far to attack, so the monster only walks at it.
    // The player's monster and a Target are driven alike.
    for (bool target : {false, true}) {
        SCOPED_TRACE(target ? "a Target" : "the player's monster");
        emptyPlane();
        GameState& g = gameState();
        Monster* m = &g.player;
        float x = 0, z = 0;
        if (target) {
            Target* t = newRecord<Target>();
            t->monster.type = MonsterType::googelon;
            t->monster = setPlayConditions(t->monster);
            t->x = x = 20;
            t->z = z = 20;
            insertAfterHead(g.targets, t);
            m = &t->monster;
        }
        placeVehicle(VehicleType::maser, x, z + 7.0f);
        auto driveOnce = [&] {
            m->forward = m->backward = m->attacking = 0;
            autopilot(*m, x, z, *m);
        };

        m->blockedSteps = 99;
        driveOnce();
        EXPECT_EQ(m->heading, 0) << "99 refused steps: still facing the goal";
        EXPECT_EQ(m->forward, 1);
        EXPECT_EQ(m->attacking, 0);

        // Every further step refused: each detour turns a quarter further
        // from the goal (north), east, then south, then west, attacking.
        const int wanted[] = {900, 1800, 2700};
        int previous = 0;
        for (int quarter = 0; quarter < 3; ++quarter) {
            for (int frame = 0; frame < 40; ++frame) {
                ++m->blockedSteps;
                driveOnce();
                ASSERT_EQ(m->forward, 1);
                ASSERT_EQ(m->attacking, 1) << "it attacks what holds it";
            }
            // The turn slows as it nears the wanted heading: most of the
            // quarter is done within a detour.
            const int heading = (m->heading % 3600 + 3600) % 3600;
            EXPECT_NEAR(heading, wanted[quarter], 250) << "after detour " << quarter + 1;
            EXPECT_GT(heading - previous, 600) << "after detour " << quarter + 1;
            previous = heading;
        }

        // Free at last: the next detour walks on without attacking, and
        // after it the monster turns back to its goal by the usual rules.
        m->heading = 0;
        m->blockedSteps = 100;
        m->detourFrames = 0;
        driveOnce();
        m->blockedSteps = 0;
        EXPECT_GT(m->heading, 0);
        for (int frame = 1; frame < 40; ++frame) {
            driveOnce();
            ASSERT_EQ(m->attacking, 0);
            ASSERT_EQ(m->forward, 1);
        }
        const int away = m->heading;
        EXPECT_GT(away, 600);
        driveOnce();
        EXPECT_LT(m->heading, away) << "back toward the maser";
        EXPECT_EQ(m->detourFrames, 0);
    }
}

TEST(Autopilot, ReportsAnUnknownVehicleNearby)
{
    emptyPlane();
    placeVehicle(static_cast<VehicleType>(11), 0, 2);
    ReportCapture reports;
    drive();
    EXPECT_EQ(reports.count("Bogus Vehicle! (autopilot)"), 1);
}

} // namespace
} // namespace stompwick
