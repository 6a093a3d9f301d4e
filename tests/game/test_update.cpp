// The world step: walking and blockers, energy, arrivals, removals, the
// attract cycle, pacing and the per-frame tree tables.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/frame_logic.h"
#include "game/game_state.h"
#include "game/level.h"
#include "game/report.h"
#include "game/simulation.h"
#include "support/test_support.h"

namespace stompwick {
namespace {

using testing::placeTarget;
using testing::ReportCapture;

// Empty lists, a monster of `type` at the origin facing +z, and a frame on
// which no vehicle is due.
void emptyPlane(MonsterType type = MonsterType::googelon)
{
    testing::freshGame(3);
    GameState& g = gameState();
    testing::emptyLists();
    g.soundUnavailable = 1;
    g.spawnInterval = 62;
    g.reloadTime = 43;
    g.shellSpread = 200;
    // Vehicles come on multiples of spawnInterval, and 1 is not a multiple of 62. Frame 0 would be
    // one.
    g.gameFrame = 1;
    g.player.type = type;
    // The type has to be in place first, since setPlayConditions gets the whole record and the
    // tests read speed, walking cost and regain from what it returns.
    g.player = setPlayConditions(g.player);
}

Tree* placeTree(TreeClass kind, int type, float x, float z, int intact = 1)
{
    // The real height matters here: whether Flutter is stopped or flies over an object depends on
    // it.
    Tree* w = testing::placeTree(kind, type, x, z, buildingHeight(kind, type), intact);
    // As the previous frame's tree update left them.
    w->distance = std::hypot(x, z);
    w->bearing = std::atan2(x, z) + kPi;
    return w;
}

// True if one forward step moved the world.
bool stepsForward()
{
    GameState& g = gameState();
    g.player.forward = 1;
    const float before = g.planeOriginZ;
    doUpdate();
    // An exact comparison is enough, because a refused step leaves the origin untouched.
    return g.planeOriginZ != before;
}

TEST(DoUpdateWalk, BackwardWinsAndIsPaidOnce)
{
    emptyPlane();
    GameState& g = gameState();
    Tree* w = placeTree(TreeClass::tree, 0, 3, 3);
    // Half energy keeps the result clear of the cap at 100, so that both the cost and the regain
    // show up in the sum.
    g.player.energy = 50;
    g.player.forward = 1;
    g.player.backward = 1;
    doUpdate();
    EXPECT_NEAR(g.planeOriginZ, g.player.speed, 1e-6f); // the world slid forward
    EXPECT_NEAR(w->z, 3 + g.player.speed, 1e-6f);
    EXPECT_NEAR(g.player.energy, 50 - g.player.walkCost + g.player.regen, 1e-5f);
    EXPECT_EQ(g.player.walkCounter, 1);
}

TEST(DoUpdateWalk, TheWholeWorldMovesUnderTheMonster)
{
    emptyPlane();
    GameState& g = gameState();
    // The monster's heading counts tenths of a degree, 3600 to the circle, while vehicles keep
    // theirs in radians.
    g.player.heading = 900; // +x
    Tree* w = placeTree(TreeClass::tree, 0, 5, 5);
    Target* t = placeTarget(MonsterType::vapour, 4, -4);
    Vehicle* wreck = newRecord<Vehicle>();
    wreck->x = 6;
    wreck->z = 6;
    // A wreck counts its steps in reload. Starting at 1, it is newly made and outlives this
    // update.
    wreck->reload = 1;
    wreck->type = VehicleType::tank;
    insertAfterHead(g.slagTanks, wreck);
    Explosion* e = newRecord<Explosion>();
    e->x = 1;
    e->age = 1;
    insertAfterHead(g.explosions, e);
    g.player.forward = 1;
    doUpdate();
    const float step = g.player.speed;
    // The monster stays at the origin. A step towards +x therefore takes the plane's origin, and
    // everything standing on the plane, the same distance towards -x.
    EXPECT_NEAR(g.planeOriginX, -step, 1e-6f);
    EXPECT_NEAR(w->x, 5 - step, 1e-6f);
    EXPECT_NEAR(t->x, 4 - step, 1e-4f);
    EXPECT_NEAR(wreck->x, 6 - step, 1e-6f);
    EXPECT_NEAR(e->x, 1 - step, 1e-6f);
}

TEST(DoUpdateWalk, TreesAheadBlockWithinTheNearDistance)
{
    struct Case {
        MonsterType monster;
        TreeClass kind;
        int type, intact;
        float distance;
        bool blocks;
    };
    // The distances bracket two limits: Googelon is stopped at 0.79 but not at 0.81, Flutter at
    // 1.19 but not at 1.21. For Flutter the height counts as well, which is why the same pylon at
    // 1.0 stops it standing and lets it pass fallen.
    const Case cases[] = {
        {MonsterType::googelon, TreeClass::tree, 0, 1, 0.79f, true},
        {MonsterType::googelon, TreeClass::tree, 0, 1, 0.81f, false},
        {MonsterType::googelon, TreeClass::water, 0, 0, 0.5f, true},     // destroyed, still listed
        {MonsterType::vapour, TreeClass::building, 1, 1, 0.3f, false},   // walks through everything
        {MonsterType::flutter, TreeClass::building, 1, 1, 1.19f, true},  // tall
        {MonsterType::flutter, TreeClass::building, 1, 1, 1.21f, false},
        {MonsterType::flutter, TreeClass::tree, 0, 1, 1.0f, true},       // trees stand 0.5 high
        {MonsterType::flutter, TreeClass::building, 5, 1, 1.0f, false},  // low: flown over
        {MonsterType::flutter, TreeClass::building, 3, 1, 1.0f, true},   // a standing pylon
        {MonsterType::flutter, TreeClass::building, 3, 0, 1.0f, false},  // a fallen one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "monster " << c.monster << " object " << c.kind << "/" << c.type
                                          << " at " << c.distance);
        emptyPlane(c.monster);
        placeTree(c.kind, c.type, 0, c.distance, c.intact);
        const float energy = gameState().player.energy = 50;
        // Starting from 5 tells the two outcomes apart: a refused step must give 6, while a step
        // that succeeds must set the count back to 0.
        gameState().player.blockedSteps = 5;
        EXPECT_EQ(stepsForward(), !c.blocks);
        // Refused steps are counted in a row for the autopilot.
        EXPECT_EQ(gameState().player.blockedSteps, c.blocks ? 6 : 0);
        // Blocked or not, the step is paid for and counts as walking.
        EXPECT_NEAR(gameState().player.energy, energy - gameState().player.walkCost + gameState().player.regen,
                    1e-5f);
        EXPECT_EQ(gameState().player.walkCounter, 1);
    }
}

TEST(DoUpdateWalk, ATreeBesideThePathDoesNotBlock)
{
    emptyPlane();
    // At a distance of about 0.71 the tree is inside Googelon's limit of 0.8, so only its angle
    // keeps it from blocking.
    placeTree(TreeClass::tree, 0, 0.7f, -0.1f); // 98 degrees off the heading
    EXPECT_TRUE(stepsForward());
}

TEST(DoUpdateWalk, VehiclesBlockAtBodyHeightHeroesAndMechaGsAtAnyHeight)
{
    struct Case {
        MonsterType monster;
        VehicleType vehicle;
        float y;
        bool blocks;
    };
    // Flutter passes over a tank at -1 but not a helicopter at its own height, while a hero at
    // -0.42 and a mechaG at -0.6 stop it from below. The bomber at 1.5 is too high for Googelon.
    const Case cases[] = {
        {MonsterType::googelon, VehicleType::tank, -1.0f, true},
        {MonsterType::flutter, VehicleType::tank, -1.0f, false}, // flies over it
        {MonsterType::flutter, VehicleType::helo, 0.0f, true},
        {MonsterType::flutter, VehicleType::hero, -0.42f, true},
        {MonsterType::flutter, VehicleType::mechaG, -0.6f, true},
        {MonsterType::googelon, VehicleType::bomber, 1.5f, false},
        {MonsterType::vapour, VehicleType::hero, -0.42f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "monster " << c.monster << " vehicle " << c.vehicle);
        emptyPlane(c.monster);
        GameState& g = gameState();
        Vehicle* v = newRecord<Vehicle>();
        v->type = c.vehicle;
        v->x = 0;
        v->y = c.y;
        v->z = 0.2f;
        v->hitPoints = 100;
        insertAfterHead(g.tanks, v);
        // What the vehicle's own update leaves: facing its quarry, close.
        g.player.forward = 1;
        const float before = g.planeOriginZ;
        // The blocker test reads the distance and heading of the vehicle's
        // last update; doUpdate's updateTanks then refreshes them.
        v->target = &g.player;
        v->distance = 0.2f;
        // Pi points towards -z, from the unit at z = 0.2 back to the monster.
        v->heading = kPi;
        doUpdate();
        EXPECT_EQ(g.planeOriginZ == before, c.blocks);
    }
}

TEST(DoUpdateWalk, OnlyLivingSolidMonstersBlock)
{
    struct Case {
        MonsterType type;
        bool dead;
        bool blocks;
    };
    const Case cases[] = {{MonsterType::googelon, false, true}, {MonsterType::googelon, true, false}, {MonsterType::vapour, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        emptyPlane();
        // Straight ahead and close enough to block, so each outcome depends on the type and on
        // whether the Target is alive.
        Target* t = placeTarget(c.type, 0, 0.6f);
        t->monster.dead = c.dead ? 1 : 0;
        t->monster.energy = c.dead ? 0 : 50;
        EXPECT_EQ(stepsForward(), !c.blocks);
    }
}

TEST(DoUpdateEnergy, RegainCapsAtAHundredAndZeroStartsTheDeath)
{
    emptyPlane();
    GameState& g = gameState();
    // The regain would carry the energy past 100. The exact comparison shows that it is cut off
    // there.
    g.player.energy = 99.95f;
    doUpdate();
    EXPECT_EQ(g.player.energy, 100.0f);
    EXPECT_FLOAT_EQ(g.player.swayX, 0.02f);

    // At zero the death has to start before any regain is added. Otherwise the energy would rise a
    // little each frame and the monster would never die.
    g.player.energy = 0.0f;
    doUpdate();
    EXPECT_EQ(g.player.dead, 1);
    EXPECT_EQ(g.player.deathCounter, 1);
    EXPECT_EQ(g.player.energy, 0.0f);
}

TEST(DoUpdateAttack, EachMonsterPaysForItsAttack)
{
    struct Case {
        MonsterType type;
        float cost;
    };
    const Case cases[] = {{MonsterType::googelon, 0.15f}, {MonsterType::vapour, 0.1f}, {MonsterType::techs, 0.09f}, {MonsterType::flutter, 0.15f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        emptyPlane(c.type);
        GameState& g = gameState();
        g.player.energy = 50;
        g.player.attacking = 1;
        doUpdate();
        // The regain of the same frame is added on top of the cost. The monster does not walk
        // here, so no walking cost comes into it.
        EXPECT_NEAR(g.player.energy, 50 - c.cost + g.player.regen, 1e-5f);
    }
}

TEST(DoUpdateAttack, AnUnknownMonsterIsReportedAndPaysNothing)
{
    emptyPlane();
    GameState& g = gameState();
    // Set only after emptyPlane has run, so the regain and the other values are still those of a
    // known type. Only the choice of attack meets the unknown number.
    g.player.type = static_cast<MonsterType>(6);
    g.player.energy = 50;
    g.player.attacking = 1;
    ReportCapture reports;
    doUpdate();
    EXPECT_EQ(reports.count("Bogus Monster! (doUpdate)"), 1);
    EXPECT_NEAR(g.player.energy, 50 + g.player.regen, 1e-5f);
}

TEST(DoUpdateArrivals, MonstersJoinOnTheirSchedule)
{
    struct Case {
        int playing;
        int frame;
        bool joins;
    };
    // The game and the attract mode have separate schedules: 8000 brings a monster only while
    // playing, 1500 only when not. The rows at 7999 and 1501 show that the frame must match
    // exactly, not merely have been passed.
    const Case cases[] = {
        {1, 8000, true}, {1, 7999, false}, {1, 17000, true}, {1, 1500, false},
        {0, 1500, true}, {0, 5500, true},  {0, 1501, false}, {0, 8000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "playing " << c.playing << " frame " << c.frame);
        emptyPlane();
        GameState& g = gameState();
        g.playing = c.playing;
        g.gameFrame = c.frame;
        g.player.dead = 1; // no vehicles; the energy keeps it from dying
        doUpdate();
        EXPECT_EQ(listLength(g.targets), c.joins ? 1 : 0);
    }
}

TEST(DoUpdateArrivals, NoFourthMonster)
{
    emptyPlane();
    GameState& g = gameState();
    for (int i = 0; i < 3; ++i) {
        placeTarget(MonsterType::techs, 3.0f + i, 3);
    }
    // Frame 1500 brings a monster in attract mode, so nothing but the limit of three keeps the
    // list from growing.
    g.gameFrame = 1500;
    doUpdate();
    EXPECT_EQ(listLength(g.targets), 3);
}

TEST(DoUpdateArrivals, VehiclesComeEverySpawnIntervalWhileTheMonsterLives)
{
    emptyPlane();
    GameState& g = gameState();
    // 124 is 2 x 62 and brings a vehicle, 125 is no multiple and brings none. 186 is 3 x 62, but
    // by then the monster is dead.
    g.gameFrame = 124;
    doUpdate();
    EXPECT_EQ(listLength(g.tanks), 1);
    g.gameFrame = 125;
    doUpdate();
    EXPECT_EQ(listLength(g.tanks), 1);
    g.gameFrame = 186;
    g.player.dead = 1;
    doUpdate();
    EXPECT_EQ(listLength(g.tanks), 1);
}

TEST(DoUpdatePacing, FollowsTheFrameWithinItsLimits)
{
    // The interval is 62 less one for every 2000 frames, down to 20; the spread is 200 plus one
    // for every 500 frames, up to 500. Frame 82000 gives 62 - 41 = 21 and 200 + 164 = 364. At
    // frame 200000 both have reached their limits. The reload time stays at 43 throughout.
    struct Case {
        int frame;
        int spawnInterval;
        float shellSpread;
    };
    // 60000, 62000 and 82000 land exactly on a whole interval: the product
    // must not come out a hair above it.
    const Case cases[] = {{0, 62, 200},      {2000, 61, 204},   {60000, 32, 320}, {62000, 31, 324},
                          {82000, 21, 364}, {84000, 20, 368}, {200000, 20, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        emptyPlane();
        GameState& g = gameState();
        g.gameFrame = c.frame;
        // A dead monster draws no vehicles, even on frames that are multiples of the interval.
        g.player.dead = 1;
        doUpdate();
        EXPECT_EQ(g.spawnInterval, c.spawnInterval);
        EXPECT_FLOAT_EQ(g.shellSpread, c.shellSpread);
        EXPECT_EQ(g.reloadTime, 43);
    }
}

TEST(DoUpdateRemoval, AFinishedMonsterLeavesNoPointerToItself)
{
    emptyPlane();
    GameState& g = gameState();
    Target* gone = placeTarget(MonsterType::googelon, 4, 4);
    Target* stays = placeTarget(MonsterType::techs, 3, 3);
    gone->monster.dead = 1;
    // With these counts the death has run its course, so the very next update removes the Target
    // and frees the record that holds the monster.
    gone->monster.deathCounter = 45;
    gone->monster.deadFrames = 251;

    Projectile* shot = newRecord<Projectile>();
    // The shot, the blast and the hunter all point at the monster inside the Target's record. Any
    // pointer left in place would dangle once that record is freed.
    shot->owner = &gone->monster;
    shot->kind = ProjectileKind::scorchPoint;
    shot->x = 8.5f; // far from everything, stays live
    shot->y = 0;
    insertAfterHead(g.projectiles, shot);
    Explosion* blast = newRecord<Explosion>();
    blast->owner = &gone->monster;
    blast->age = 1;
    blast->x = 7;
    insertAfterHead(g.explosions, blast);
    Vehicle* hunter = newRecord<Vehicle>();
    hunter->type = VehicleType::tank;
    hunter->target = &gone->monster;
    hunter->x = 30; // out of everybody's way
    hunter->y = -1;
    hunter->hitPoints = 1;
    insertAfterHead(g.tanks, hunter);

    g.player.dead = 1;
    g.player.energy = 0;
    g.player.deathCounter = 45;
    doUpdate();
    ASSERT_EQ(listLength(g.targets), 1);
    EXPECT_EQ(g.targets->next, stays);
    EXPECT_EQ(shot->owner, nullptr);
    EXPECT_EQ(blast->owner, nullptr);
    for (const Vehicle* v = g.tanks->next; v != nullptr; v = v->next) {
        // The same update may already have given the hunter a new quarry, so each survivor is
        // allowed as well as null. The removed Target is gone by now: its address must not be
        // followed, and the check compares only with those still alive.
        EXPECT_TRUE(v->target == nullptr || v->target == &stays->monster || v->target == &g.player);
    }
    // Googelon leaves four fires where it lay.
    int fires = 0;
    // The list also holds the shot placed above, so the fires are counted by kind.
    for (const Projectile* p = g.projectiles->next; p != nullptr; p = p->next) {
        fires += p->kind == ProjectileKind::burningSpot ? 1 : 0;
    }
    EXPECT_EQ(fires, 4);
}

TEST(DoUpdateRemoval, AVanishedQuarryIsNotChasedThroughAStalePointer)
{
    emptyPlane();
    GameState& g = gameState();
    Target* gone = placeTarget(MonsterType::vapour, 4, 4);
    gone->monster.dead = 1;
    gone->monster.deathCounter = 45;
    gone->monster.deadFrames = 251;
    Vehicle* v = newRecord<Vehicle>();
    v->type = VehicleType::tank;
    // In the list of wrecks nothing chooses a new quarry, so this pointer becomes null only if the
    // removal itself clears it.
    v->target = &gone->monster;
    v->y = -1;
    v->x = 30;
    v->hitPoints = 1;
    insertAfterHead(g.slagTanks, v); // a wreck is not re-aimed by updateTanks
    v->reload = 1;
    g.player.dead = 1;
    g.player.deathCounter = 45;
    doUpdate();
    EXPECT_EQ(listLength(g.targets), 0);
    EXPECT_EQ(v->target, nullptr);
    EXPECT_EQ(listLength(g.projectiles), 0); // The Vapour leaves no fires
}

TEST(DoUpdateDeath, TheFirstStepOfADeathEntersTheScore)
{
    emptyPlane(MonsterType::techs);
    testing::TempDir dir;
    std::string table;
    // Twelve rows with a score of -1, so that 321 is sure to find a place.
    for (int i = 0; i < 12; ++i) {
        table += "-1 -\n";
    }
    dir.write("scores", table);
    GameState& g = gameState();
    g.scoreFilePath = dir.path() + "/scores";
    g.playerName = "Ada";
    g.playing = 1;
    g.player.score = 321;
    // Zero energy makes the next update the first step of the death, the one that enters the
    // score.
    g.player.energy = 0;
    doUpdate();
    EXPECT_NE(dir.read("scores").find("321 Ada"), std::string::npos);

    // Later steps of the same death enter nothing more.
    dir.write("scores", table);
    doUpdate();
    EXPECT_EQ(dir.read("scores"), table);
}

TEST(DoUpdateAttract, TheNextMonsterTakesOverAfterFourHundredDeadFrames)
{
    testing::TempDir dir;
    // Taking over loads a level from dataDir, so both files must exist. The tree file has one
    // object followed by a row of zeros, which gives the single tree checked below.
    dir.write("DATA/tank.data", "0 0 0\n");
    dir.write("DATA/tree.data", "1 1 1 2\n0 0 0 0\n");
    emptyPlane(MonsterType::flutter);
    GameState& g = gameState();
    g.dataDir = dir.path() + "/";
    g.player.dead = 1;
    g.player.energy = 0;
    g.player.deathCounter = 45;
    // The first update brings the count to 400, which is not enough. The second makes it 401 and
    // the next monster takes over, alive and with full energy.
    g.player.deadFrames = 399;
    doUpdate();
    EXPECT_EQ(g.player.type, MonsterType::flutter) << "400 is not yet more than 400";
    doUpdate();
    EXPECT_EQ(g.player.type, MonsterType::googelon);
    EXPECT_EQ(g.player.dead, 0);
    EXPECT_EQ(g.player.energy, 100.0f);
    EXPECT_EQ(listLength(g.trees), 1);

    // While playing, a death does not move on.
    g.playing = 1;
    g.player.dead = 1;
    g.player.energy = 0;
    g.player.deathCounter = 45;
    // Well past the limit, so only the playing flag can hold the change back.
    g.player.deadFrames = 500;
    doUpdate();
    EXPECT_EQ(g.player.type, MonsterType::googelon);
}

TEST(DoUpdateTables, NearTreeTableStopsAtItsLastSlot)
{
    emptyPlane();
    GameState& g = gameState();
    // 790 trees far away and 800 near ones make more than either table holds.
    for (int i = 0; i < 800; ++i) {
        placeTree(TreeClass::hill, 2, -7.9f + 0.02f * static_cast<float>(i % 790), 7.5f - 0.001f * i);
    }
    ReportCapture reports;
    g.player.dead = 1;
    doUpdate();
    // The table of near trees takes 799 entries and that of all trees 800. With 800 near hills the
    // first is one short and the second exactly full, which makes one report.
    EXPECT_EQ(g.nearTreeCount, 799);
    EXPECT_EQ(g.treeCount, 800);
    EXPECT_EQ(reports.count("Too many trees on the plane"), 1);

    // Beyond what the tree table holds: reported, never written past.
    for (int i = 0; i < 5; ++i) {
        placeTree(TreeClass::hill, 2, 20, 20 + i);
    }
    reports.clear();
    doUpdate();
    EXPECT_EQ(g.treeCount, 800);
    EXPECT_EQ(g.nearTreeCount, 799);
    // Told once per level, the repeats counted.
    EXPECT_TRUE(reports.messages().empty());
    flushRepeatedReports();
    // The second update finds six objects without a slot: again one hill too many for the near
    // table, and the five new ones for the full tree table.
    EXPECT_EQ(reports.messages(), std::vector<std::string>{"Too many trees on the plane (repeated 6 times)"});
}


// A game in progress on an 800 x 600 surface, the pointer at rest.
void playingPlane()
{
    emptyPlane();
    GameState& g = gameState();
    g.playing = 1;
    g.view = ViewCode::monster;
    g.windowWidth = 800;
    g.windowHeight = 600;
    // The centre of the 800 x 600 window, where the pointer neither steers nor walks.
    g.mouseX = 400;
    g.mouseY = 300;
}

TEST(SimulateFrame, ThePointerSteersAndWalksOnlyPastItsDeadZones)
{
    struct Case {
        int mouseX, mouseY;
        int turn;
        bool walks;
    };
    // The offset from the centre is divided by half the window: x = 479 gives 79/400 = 0.1975,
    // inside the dead zone, and x = 600 gives 0.5, half of Googelon's full turn of 30. For
    // walking, y = 210 gives exactly -0.3 and does nothing, while 209 lies just past it. Steering
    // to the right lowers the heading.
    const Case cases[] = {
        {400, 300, 0, false},  // the centre
        {479, 300, 0, false},  // steer just below 0.2
        {600, 300, -15, false}, // steer 0.5 of Googelon's 30
        {400, 210, 0, false},  // v = -0.3: not past it
        {400, 209, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mouseX << "," << c.mouseY);
        playingPlane();
        GameState& g = gameState();
        // 1000 is far from both ends of the range, so no wrap disturbs the difference. At 100
        // degrees a step still has a part along z, which lets planeOriginZ show it.
        g.player.heading = 1000;
        g.mouseX = c.mouseX;
        g.mouseY = c.mouseY;
        simulateFrame();
        EXPECT_EQ(g.player.heading - 1000, c.turn);
        EXPECT_EQ(g.planeOriginZ != 0.0f, c.walks);
    }
}

TEST(SimulateFrame, AnglesComeBackIntoRangeAtTheEndOfTheFrame)
{
    playingPlane();
    GameState& g = gameState();
    // The heading wraps, 3590 + 30 = 3620 becoming 20, whereas the tilt is clamped, 415 coming
    // back to 400.
    g.player.heading = 3590;
    g.player.tilt = 415;
    g.mouseX = 0; // full left: the heading grows by 30
    simulateFrame();
    EXPECT_EQ(g.player.heading, 20);
    EXPECT_EQ(g.player.tilt, 400);
}

TEST(SimulateFrame, PauseStopsTheWorldAndTheFrameCount)
{
    playingPlane();
    GameState& g = gameState();
    g.paused = 1;
    g.keyForward = 1;
    // Below the cap, so that a regain would be visible if the world ran on.
    g.player.energy = 50;
    const int frame = g.gameFrame;
    simulateFrame();
    EXPECT_EQ(g.gameFrame, frame);
    EXPECT_EQ(g.player.energy, 50.0f);
    // The key press is dropped even during the pause, so it does not turn into a step when play
    // resumes.
    EXPECT_EQ(g.keyForward, 0);
}

TEST(SimulateFrame, ADeadMonsterEndsTheGameAndTheAttractModeCircles)
{
    playingPlane();
    GameState& g = gameState();
    g.player.dead = 1;
    g.player.energy = 0;
    g.view = ViewCode::overview;
    // The camera circles on by 10 in the frame that ends the game, and 3605 wraps to 5. The
    // elevation is too low at 100 and is raised to 300.
    g.cameraAzimuth = 3595;
    g.cameraElevation = 100;
    simulateFrame();
    EXPECT_EQ(g.playing, 0);
    EXPECT_EQ(g.cameraAzimuth, 5.0f);
    EXPECT_EQ(g.cameraElevation, 300.0f);
}

TEST(SimulateFrame, TheArmyViewRidesTheFirstCloseUnit)
{
    playingPlane();
    GameState& g = gameState();
    // Units go in at the front, so the search meets the last one added first. It must pass over
    // the unit without hit points and the one at x = 9 before it settles on the one at x = 2.
    auto add = [&](float x, int hitPoints) {
        Vehicle* v = newRecord<Vehicle>();
        v->type = VehicleType::tank;
        v->x = x;
        v->y = -1;
        v->z = 3;
        v->hitPoints = hitPoints;
        v->maxRange = 6;
        v->speed = 0.03f;
        v->standOff = 100; // stays put
        v->reload = 100;
        insertAfterHead(g.tanks, v);
        return v;
    };
    add(2, 1);
    add(9, 1);  // outside the square
    add(1, 0);  // a wreck in the making
    simulateFrame();
    // The eye sits 0.4 above the unit, at -1 + 0.4, and 1.5 farther out than the unit is from the
    // monster: about 3.61 + 1.5 = 5.11.
    EXPECT_FLOAT_EQ(g.armyEyeHeight, -0.6f);
    EXPECT_NEAR(g.armyEyeDistance, std::hypot(2.0f, 3.0f) + 1.5f, 1e-4f);

    freeTanks(g.tanks);
    // Even an empty list needs its head record, so a new one takes the place of the freed list
    // before the next frame walks it.
    g.tanks = newRecord<Vehicle>();
    simulateFrame();
    // This height marks that there is no unit to ride.
    EXPECT_EQ(g.armyEyeHeight, -9999.0f);
}

} // namespace
} // namespace stompwick
