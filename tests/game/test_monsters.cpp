// Arrivals, the beam, the odd-frame attacks, the death sequence and the puffs.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/game_state.h"
#include "game/level.h"
#include "game/monsters.h"
#include "support/test_support.h"

namespace stompwick {
namespace {

using testing::placeTarget;
using testing::placeVehicle;
using testing::ReportCapture;

// A plane with empty lists and a Googelon at the origin.
void emptyPlane(MonsterType type = MonsterType::googelon)
{
    // The order matters: the game state is built first, then the lists are emptied, and the tests
    // add just the objects they need.
    testing::freshGame(5);
    GameState& g = gameState();
    testing::emptyLists();
    g.soundUnavailable = 1;
    // The type goes in before the call because setPlayConditions receives the player as it stands
    // and its result replaces it. Setting the type afterwards would leave the other fields worked
    // out for the previous type.
    g.player.type = type;
    g.player = setPlayConditions(g.player);
}

// Looks the height up from the same kind and type that go into the tree, so a test cannot place
// one whose height disagrees with its type.
Tree* placeTree(TreeClass kind, int type, float x, float z)
{
    return testing::placeTree(kind, type, x, z, buildingHeight(kind, type));
}

std::vector<const Projectile*> projectilesOfKind(ProjectileKind kind)
{
    // The walk starts at next because the list head is a placeholder and not a projectile. The
    // pointers are borrowed from the list, so they are good only while those entries stay in it.
    std::vector<const Projectile*> found;
    for (const Projectile* p = gameState().projectiles->next; p != nullptr; p = p->next) {
        if (p->kind == kind) {
            found.push_back(p);
        }
    }
    return found;
}

// Fires the player's beam once with the given aim.
void playerBeam(int heading, int tilt, std::vector<Tree*> trees = {})
{
    GameState& g = gameState();
    g.player.heading = heading;
    g.player.tilt = tilt;
    // The beam starts at the origin, where the player stands, and the player is passed twice: as
    // the monster that can be hit and as the shooter. Only the trees named by the caller are
    // passed on, and an empty vector gives a count of 0.
    updateBeam(&g.player, g.targets, 0, 0, g.tanks, trees.data(), static_cast<int>(trees.size()), &g.player);
}

TEST(AddMonster, JoinsOnThePositiveSideAndNeverAsAFourth)
{
    emptyPlane();
    GameState& g = gameState();
    // The first three rounds fill the list to three and the third takes one away. From then on
    // each round goes from two to three, tries a fourth and drops back to two, so the limit is
    // tested again and again.
    for (int round = 0; round < 40; ++round) {
        addMonster();
        const Target* t = g.targets->next;
        ASSERT_NE(t, nullptr);
        for (float c : {t->x, t->z}) {
            // Together with the floor check below, this allows just the whole coordinates 2, 3, 4,
            // 5 and 6 on both axes.
            EXPECT_GE(c, 2.0f);
            EXPECT_LE(c, 6.0f);
            EXPECT_EQ(c, std::floor(c));
        }
        EXPECT_EQ(t->monster.energy, 50.0f);
        EXPECT_GE(monsterTypeIndex(t->monster.type), 0);
        EXPECT_LT(monsterTypeIndex(t->monster.type), 4);
        // Take one away again now and then so the list fills and empties.
        if (listLength(g.targets) == 3) {
            addMonster();
            EXPECT_EQ(listLength(g.targets), 3);
            // The entry is unlinked from the head before it is deleted; otherwise the next
            // addMonster would work on a list that starts with freed memory.
            Target* first = g.targets->next;
            g.targets->next = first->next;
            delete first;
        }
    }
    // Still 1 after many arrivals, so this field works as a flag and not as a counter.
    EXPECT_EQ(g.monstersJoined, 1);
}

TEST(AddMonster, ArrivesInASparkleOwnedByTheNewcomer)
{
    emptyPlane();
    addMonster();
    const Target* t = gameState().targets->next;
    const auto sparks = projectilesOfKind(ProjectileKind::techsShot);
    // Up to 27 places, two sparks each, each place 75 % likely.
    EXPECT_EQ(sparks.size() % 2, 0u);
    // The average is 27 * 0.75 * 2, about 40 sparks, so a lower bound of 20 leaves wide room for
    // an unlucky draw.
    EXPECT_GT(sparks.size(), 20u);
    EXPECT_LE(sparks.size(), 54u);
    for (const Projectile* p : sparks) {
        EXPECT_EQ(p->owner, &t->monster);
        EXPECT_LE(std::fabs(p->x - t->x), 0.36f);
        EXPECT_LE(std::fabs(p->z - t->z), 0.36f);
    }
}

// Two thresholds are tested from both sides. From tilt 160 the beam leaves a scorch point, still
// at its full reach of 4; from 175 the ground cuts it shorter than that.
TEST(UpdateBeam, ScorchPointAndLengthFollowTheTilt)
{
    struct Case {
        int tilt;
        bool scorch;
        float endZ; // where the beam ends, straight ahead
    };
    // The angle is 72.5 degrees, whose cosine is about 0.301, which gives 3.99. One step less, at
    // 174, the same formula gives about 4.01, more than the full reach, so that case still ends at
    // 4.
    const float groundLength = 1.2f / std::cos((900 - 175) * kTenthDegree);
    const Case cases[] = {
        {0, false, 4.0f},
        {159, false, 4.0f},
        {160, true, 4.0f},
        {174, true, 4.0f},
        {175, true, groundLength},
        {300, true, 1.2f / std::cos((900 - 300) * kTenthDegree)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tilt);
        // Each case needs its own empty plane, or the scorch point of the case before would be
        // counted again.
        emptyPlane();
        playerBeam(0, c.tilt);
        const auto scorches = projectilesOfKind(ProjectileKind::scorchPoint);
        // This has to be an ASSERT: with an empty result the scorches[0] below would read past the
        // end.
        ASSERT_EQ(scorches.size(), c.scorch ? 1u : 0u);
        if (c.scorch) {
            EXPECT_NEAR(scorches[0]->z, c.endZ, 1e-4f);
            EXPECT_NEAR(scorches[0]->x, 0.0f, 1e-5f);
            EXPECT_FLOAT_EQ(scorches[0]->y, -0.825f);
            EXPECT_EQ(scorches[0]->owner, nullptr);
        }
    }
}

TEST(UpdateBeam, TanksBurnOnlyAtTheEndHelosAnywhereAlong)
{
    emptyPlane();
    GameState& g = gameState();
    // Tilt 175 brings the end of the beam down to the ground, ~3.99 ahead.
    const float end = 1.2f / std::cos((900 - 175) * kTenthDegree);
    Vehicle* tankAtEnd = placeVehicle(VehicleType::tank, 0, -1, end);
    Vehicle* tankHalfway = placeVehicle(VehicleType::tank, 0, -1, end / 2);
    // The beam passes y = 0.2 - 1.2 * (z / end); a helo at half way, on it.
    Vehicle* heloOnBeam = placeVehicle(VehicleType::helo, 0, -0.4f, end / 2);
    // Same height and range as the helo on the beam, but 1.0 to the side, so only the sideways
    // distance can spare it.
    Vehicle* heloBeside = placeVehicle(VehicleType::helo, 1.0f, -0.4f, end / 2);
    playerBeam(0, 175);

    // One hit point lost would leave 0, so -99 shows that a kill writes a fixed mark instead of
    // counting down.
    EXPECT_EQ(tankAtEnd->hitPoints, -99);   // melted
    EXPECT_EQ(tankHalfway->hitPoints, 1);
    EXPECT_EQ(heloOnBeam->hitPoints, -99);
    EXPECT_EQ(heloBeside->hitPoints, 1);
    EXPECT_EQ(g.player.score, 5 + 8);       // a tank and a helo
    EXPECT_EQ(g.killCount[vehicleTypeIndex(VehicleType::tank)], 1);
    EXPECT_EQ(g.killCount[vehicleTypeIndex(VehicleType::helo)], 1);
}

// Points are paid for each frame of contact and not just for a kill: both units are far from dead
// after three frames, yet the score is 27. The mechaG, being nearer, does not shield the hero
// behind it.
TEST(UpdateBeam, StrongUnitsLoseOneHitPointPerFrame)
{
    emptyPlane();
    GameState& g = gameState();
    Vehicle* hero = placeVehicle(VehicleType::hero, 0, -0.42f, 2.0f, 100);
    Vehicle* mechaG = placeVehicle(VehicleType::mechaG, 0.1f, -0.6f, 1.0f, 50);
    // Their hit boxes are measured from their base, so aim a little down.
    for (int frame = 0; frame < 3; ++frame) {
        playerBeam(0, 100);
    }
    EXPECT_EQ(hero->hitPoints, 97);
    EXPECT_EQ(mechaG->hitPoints, 47);
    EXPECT_EQ(g.player.score, 3 * (5 + 4));
}

TEST(UpdateBeam, PlayersBeamHurtsMonstersWithoutScoringTheirsScoresOnThePlayer)
{
    emptyPlane();
    GameState& g = gameState();
    Target* ahead = placeTarget(MonsterType::googelon, 0, 2);
    // Starting below 100 makes the later loss of one point easy to read, and the player's own beam
    // must leave this value alone.
    g.player.energy = 80;
    playerBeam(0, 100);
    EXPECT_FLOAT_EQ(ahead->monster.energy, 99.0f);
    EXPECT_EQ(g.player.score, 0);

    // Now the Target, two behind... a beam from (0, -2) toward the origin.
    Target* shooter = placeTarget(MonsterType::googelon, 0, -2);
    shooter->monster.heading = 0;
    shooter->monster.tilt = 100;
    const float shooterEnergy = shooter->monster.energy;
    // From z = -2 the player is 2 ahead and the other Target 4 ahead, just at the beam's full
    // reach. Both lose a point, but the shooter's score is 1, so the Target it also hits earns it
    // nothing.
    updateBeam(&g.player, g.targets, shooter->x, shooter->z, g.tanks, nullptr, 0, &shooter->monster);
    EXPECT_FLOAT_EQ(g.player.energy, 79.0f);
    EXPECT_EQ(shooter->monster.score, 1);
    EXPECT_FLOAT_EQ(shooter->monster.energy, shooterEnergy); // never itself
    EXPECT_FLOAT_EQ(ahead->monster.energy, 98.0f);            // the beam goes on through
}

TEST(UpdateBeam, WrecksBuildingsForPointsAndTreesForNone)
{
    emptyPlane();
    GameState& g = gameState();
    Tree* building = placeTree(TreeClass::building, 2, 0, 2);
    Tree* tree = placeTree(TreeClass::tree, 0, 0, 3);
    Tree* beside = placeTree(TreeClass::building, 2, 1.5f, 2);
    // The building beside the beam must be in this list too, since a tree that is not passed in
    // would stay intact whatever the beam did. The 50 points come from the one building hit; the
    // tree adds nothing.
    playerBeam(0, 100, {building, tree, beside});
    EXPECT_EQ(building->intact, 0);
    EXPECT_EQ(tree->intact, 0);
    EXPECT_EQ(beside->intact, 1);
    EXPECT_EQ(g.player.score, 50);
    // Already destroyed: no second score.
    playerBeam(0, 100, {building});
    EXPECT_EQ(g.player.score, 50);
}

TEST(UpdateBeam, UnknownTypesAreReportedAndNeverHit)
{
    emptyPlane();
    // The capture has to exist before the beam is fired so that it collects the reports made
    // during that call.
    ReportCapture reports;
    // The cast makes a value outside the known types. Such an entry must be reported once per beam
    // and skipped, with its hit points left as they were.
    Vehicle* bogus = placeVehicle(static_cast<VehicleType>(12), 0, -1, 4.0f);
    Target* strange = placeTarget(MonsterType::googelon, 0, 2);
    strange->monster.type = static_cast<MonsterType>(7);
    playerBeam(0, 100);
    EXPECT_EQ(bogus->hitPoints, 1);
    EXPECT_FLOAT_EQ(strange->monster.energy, 100.0f);
    EXPECT_EQ(reports.count("Bogus Vehicle in Tank List! (updateBeam)"), 1);
    EXPECT_EQ(reports.count("Bogus Monster in Target List! (updateBeam)"), 1);
}

TEST(OddFrameAttacks, TechsAndVapourFireEveryOtherFrame)
{
    emptyPlane();
    Monster& owner = gameState().player;
    // Ten frames from 10 to 19 hold five odd ones, 11, 13, 15, 17 and 19, so each attack should
    // leave five projectiles.
    for (int frame = 10; frame < 20; ++frame) {
        techsShoot(1.0f, 2.0f, 900, 0, frame, &owner);
        vapourDrop(1.0f, 2.0f, frame, &owner);
    }
    const auto shots = projectilesOfKind(ProjectileKind::techsShot);
    const auto fires = projectilesOfKind(ProjectileKind::burningSpot);
    ASSERT_EQ(shots.size(), 5u);
    ASSERT_EQ(fires.size(), 5u);
    for (const Projectile* p : shots) {
        // Heading 900 is +x; spread 1000 scatters by at most 0.005.
        EXPECT_NEAR(p->vx, 0.2f, 0.0051f);
        EXPECT_NEAR(p->vy, 0.0f, 0.0051f);
        EXPECT_NEAR(p->vz, 0.0f, 0.0051f);
        EXPECT_FLOAT_EQ(p->y, 0.2f);
        EXPECT_EQ(p->owner, &owner);
    }
    for (const Projectile* p : fires) {
        EXPECT_FLOAT_EQ(p->y, -0.88f);
        EXPECT_EQ(p->owner, &owner);
    }
}

TEST(OddFrameAttacks, TechsShotPitchesDownWithTheTilt)
{
    emptyPlane();
    // Frame 1 is odd, so the shot is fired, and a null owner is accepted.
    techsShoot(0, 0, 0, 300, 1, nullptr);
    const Projectile* p = gameState().projectiles->next;
    ASSERT_NE(p, nullptr);
    // The tilt adds a downward part; the speed along the heading stays.
    EXPECT_NEAR(p->vz, 0.2f, 0.0051f);
    // A tilt of 300 is 30 degrees, so vy is about -0.1. A true rotation would also shrink vz to
    // about 0.173, which the tolerance above would reject.
    EXPECT_NEAR(p->vy, -0.2f * std::sin(30 * kPi / 180), 0.0051f);
}

TEST(KillMonster, CountsToFortyFiveThenCountsDeadFrames)
{
    emptyPlane();
    Monster m = gameState().player;
    m.energy = -3;
    // The first 45 calls move deathCounter up to its limit and the last 5 go to deadFrames
    // instead. The negative energy is raised to exactly 0 on the way.
    for (int step = 1; step <= 50; ++step) {
        killMonster(2.0f, 3.0f, m);
    }
    EXPECT_EQ(m.dead, 1);
    EXPECT_EQ(m.energy, 0.0f);
    EXPECT_EQ(m.deathCounter, 45);
    EXPECT_EQ(m.deadFrames, 5);
}

TEST(KillMonster, CollapseLeavesWhatEachTypeLeaves)
{
    struct Case {
        MonsterType type;
        size_t fires;
        bool debris;
        float fireY;
    };
    const Case cases[] = {
        {MonsterType::googelon, 0, false, 0},
        {MonsterType::vapour, 0, false, 0},
        {MonsterType::techs, 5, true, -0.8f},
        {MonsterType::flutter, 5, false, -0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        emptyPlane(c.type);
        Monster m = gameState().player;
        m.energy = 0;
        // The remains appear in the 44th call, one before the counter stops at 45, so 43 calls
        // must leave the projectile list empty.
        for (int step = 1; step <= 43; ++step) {
            killMonster(2.0f, 3.0f, m);
        }
        EXPECT_EQ(gameState().projectiles->next, nullptr) << "nothing before step 44";
        killMonster(2.0f, 3.0f, m);
        const auto fires = projectilesOfKind(ProjectileKind::burningSpot);
        EXPECT_EQ(fires.size(), c.fires);
        for (const Projectile* f : fires) {
            EXPECT_FLOAT_EQ(f->y, c.fireY);
            EXPECT_LE(std::fabs(f->x - 2.0f), 0.21f);
            EXPECT_EQ(f->owner, nullptr);
        }
        EXPECT_EQ(!projectilesOfKind(ProjectileKind::ballistic).empty(), c.debris);
        // Counted after the collapse, so that one more call can show it adds nothing. A test for
        // "at or past 44" in killMonster would double the remains here.
        const size_t total = listLength(gameState().projectiles);
        killMonster(2.0f, 3.0f, m);
        EXPECT_EQ(static_cast<size_t>(listLength(gameState().projectiles)), total) << "only once";
    }
}

TEST(KillMonster, ThePlayersDeathSwitchesToTheOverview)
{
    emptyPlane();
    GameState& g = gameState();
    g.view = ViewCode::monster;
    // The copy holds the same values as the player, so its fields alone do not mark it as the
    // player. Its death must leave the view as it is.
    Monster other = g.player;
    killMonster(1.0f, 0.0f, other);
    EXPECT_EQ(g.view, ViewCode::monster);
    killMonster(0.0f, 0.0f, g.player);
    EXPECT_EQ(g.view, ViewCode::overview);
}

TEST(UpdatePuffs, FrozenPuffsKeepTheirPlacesButKeepPulsing)
{
    emptyPlane(MonsterType::vapour);
    Monster m = gameState().player;
    const Monster before = m;
    // A phase grows by 0.1 a call, so 40 calls add 4.0, more than a whole cycle. Every puff
    // therefore passes its end at least once, the moment when an unfrozen puff would move.
    for (int step = 0; step < 40; ++step) {
        updatePuffs(m, 1);
    }
    bool sizeChanged = false;
    for (int i = 0; i < kPuffCount; ++i) {
        EXPECT_EQ(m.puffs[i].x, before.puffs[i].x);
        EXPECT_EQ(m.puffs[i].y, before.puffs[i].y);
        EXPECT_EQ(m.puffs[i].z, before.puffs[i].z);
        EXPECT_LT(m.puffs[i].phase, 3.2f);
        EXPECT_FLOAT_EQ(m.puffs[i].size, std::sin(m.puffs[i].phase) * 0.2f);
        // One changed puff is enough, because a single puff may happen to come back to its old
        // size after a full cycle.
        sizeChanged = sizeChanged || m.puffs[i].size != before.puffs[i].size;
    }
    EXPECT_TRUE(sizeChanged);
}

TEST(UpdatePuffs, APuffThatEndsItsCycleMovesToASpacedPlace)
{
    emptyPlane(MonsterType::vapour);
    Monster m = gameState().player;
    for (int i = 0; i < kPuffCount; ++i) {
        // Puff 0 goes from 3.1 to about 3.2, past the end of its cycle, and starts again at 0. The
        // others only reach 1.1, so exactly one puff has to find a new place.
        m.puffs[i].phase = i == 0 ? 3.1f : 1.0f;
    }
    // A copy, not a reference, since updatePuffs changes the puffs in place and the old position
    // would be lost.
    const VapourPuff old = m.puffs[0];
    updatePuffs(m, 0);
    const VapourPuff& p = m.puffs[0];
    EXPECT_EQ(p.phase, 0.0f);
    EXPECT_EQ(p.size, 0.0f);
    EXPECT_FALSE(p.x == old.x && p.y == old.y && p.z == old.z);
    EXPECT_LE(std::fabs(p.x), 0.2f);
    // The cloud is centred on y = -0.45, so a new place may lie between -0.95 and 0.05.
    EXPECT_LE(std::fabs(p.y + 0.45f), 0.5f);
    // The other puffs, a cycle from their end, did not move.
    EXPECT_FLOAT_EQ(m.puffs[1].phase, 1.1f);
}

TEST(UpdatePuffs, GivesUpOnACrowdedCloudInsteadOfLooping)
{
    emptyPlane(MonsterType::vapour);
    Monster m = gameState().player;
    // Every puff in one spot and all ending their cycle at once: no free
    // place can be told from a crowded one by luck alone, yet it returns.
    for (VapourPuff& p : m.puffs) {
        p = VapourPuff{0, -0.45f, 0, 0, 3.1f};
    }
    // Only the restarted phases are checked afterwards. Where the puffs end up is left open,
    // because the search may stop without finding a well spaced place.
    updatePuffs(m, 0);
    for (const VapourPuff& p : m.puffs) {
        EXPECT_EQ(p.phase, 0.0f);
    }
}

TEST(UpdateTargets, AVapourWalksThroughWhatStopsAGoogelon)
{
    for (MonsterType type : {MonsterType::googelon, MonsterType::vapour}) {
        SCOPED_TRACE(type);
        emptyPlane();
        Target* t = placeTarget(type, 3, 3);
        placeTree(TreeClass::building, 2, 3, 3.5f); // straight ahead, 0.5 away
        t->monster.forward = 1;
        // At 60 the regained energy stays clear of the cap at 100, so the sum at the end of the
        // loop can be checked exactly.
        const float energy = t->monster.energy = 60;
        t->monster.blockedSteps = 5;
        updateTargets();
        const bool moved = t->z > 3.0f;
        EXPECT_EQ(moved, type == MonsterType::vapour);
        // A successful step clears the count from 5 to 0, while a blocked one raises it to 6.
        EXPECT_EQ(t->monster.blockedSteps, moved ? 0 : 6);
        // From here on both types must agree: a blocked walker is still marked as moved, advances
        // its walk counter and pays the full walking cost.
        EXPECT_EQ(t->monster.moved, 1);
        EXPECT_EQ(t->monster.walkCounter, 1);
        EXPECT_FLOAT_EQ(t->monster.energy, energy - t->monster.walkCost + t->monster.regen);
    }
}

// The walking rule seen from a Target: everything is measured from where it
// stands, a dying monster is still in its way, the player's monster too.
TEST(UpdateTargets, WhatStandsInATargetsWay)
{
    enum class Thing { LivingMonster, DyingMonster, Vapour, PlayerMonster, PlayerVapour, TankAhead, TankBehind };
    struct Case {
        const char* name;
        Thing thing;
        bool blocks;
    };
    const Case cases[] = {
        {"a living monster", Thing::LivingMonster, true},
        {"a dying monster", Thing::DyingMonster, true},
        {"The Vapour", Thing::Vapour, false},
        {"the player's monster", Thing::PlayerMonster, true},
        {"the player's Vapour", Thing::PlayerVapour, false},
        {"a tank ahead", Thing::TankAhead, true},
        {"a tank behind", Thing::TankBehind, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The player's type has to be chosen here, because in the two player cases the player's
        // own monster at the origin is the obstacle and nothing else is placed.
        emptyPlane(c.thing == Thing::PlayerVapour ? MonsterType::vapour : MonsterType::googelon);
        GameState& g = gameState();
        // The walker stands half a unit behind the player's monster when that
        // is what is tested, out at (3, 3) otherwise; it walks along +z.
        const bool nearPlayer = c.thing == Thing::PlayerMonster || c.thing == Thing::PlayerVapour;
        const float x = nearPlayer ? 0.0f : 3.0f;
        const float z = nearPlayer ? -0.5f : 3.0f;
        switch (c.thing) {
        case Thing::LivingMonster:
        case Thing::DyingMonster:
        case Thing::Vapour: {
            Target* other = placeTarget(c.thing == Thing::Vapour ? MonsterType::vapour : MonsterType::techs, x, z + 0.5f);
            other->monster.dead = c.thing == Thing::DyingMonster ? 1 : 0;
            break;
        }
        case Thing::TankAhead:
        case Thing::TankBehind: {
            Vehicle* v = placeVehicle(VehicleType::tank, x, -1.0f, c.thing == Thing::TankAhead ? z + 0.3f : z - 0.3f, 5);
            // Its own measure of the chase must not matter to a Target.
            v->distance = 50.0f;
            v->heading = 0.0f;
            break;
        }
        default:
            break;
        }
        Target* walker = placeTarget(MonsterType::googelon, x, z);
        walker->monster.heading = 0;
        walker->monster.energy = 50;
        // Asked before updateTargets, while everyone is still in place. The check after the update
        // then shows that the real step follows the same answer.
        EXPECT_EQ(stepBlocked(g, targetAt(*walker), 0.0f), c.blocks);

        walker->monster.forward = 1;
        updateTargets();
        // Exact comparison works because a blocked walker's position is not touched at all.
        EXPECT_EQ(walker->z == z, c.blocks);
    }
}

TEST(UpdateTargets, AttackCostsAndTheOwnerOfWhatItMakes)
{
    struct Case {
        MonsterType type;
        float cost;
        ProjectileKind kind; // projectile it leaves on an odd frame
    };
    const Case cases[] = {
        {MonsterType::googelon, 0.15f, ProjectileKind::scorchPoint},
        {MonsterType::flutter, 0.15f, ProjectileKind::scorchPoint},
        {MonsterType::techs, 0.09f, ProjectileKind::techsShot},
        {MonsterType::vapour, 0.1f, ProjectileKind::burningSpot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        emptyPlane();
        GameState& g = gameState();
        // An odd frame, since on an even one the Techs and the Vapour would pay for the attack
        // without leaving a projectile.
        g.gameFrame = 3;
        Target* t = placeTarget(c.type, 3, 3);
        t->monster.energy = 50;
        t->monster.tilt = 200; // the beam reaches the ground
        t->monster.attacking = 1;
        updateTargets();
        EXPECT_NEAR(t->monster.energy, 50 - c.cost + t->monster.regen, 1e-4f);
        const auto made = projectilesOfKind(c.kind);
        ASSERT_EQ(made.size(), 1u);
        // Scorch points are left out because they carry no owner, whichever monster fires the
        // beam.
        if (c.kind != ProjectileKind::scorchPoint) {
            EXPECT_EQ(made[0]->owner, &t->monster);
        }
    }
}

TEST(UpdateTargets, EnergyRegainCapsAtAHundredAndZeroStartsTheDeath)
{
    emptyPlane();
    Target* healthy = placeTarget(MonsterType::googelon, 3, 3);
    Target* spent = placeTarget(MonsterType::techs, 5, 5);
    // With 0.05 to go, the regained energy would reach or pass 100, and the result must be exactly
    // 100.
    healthy->monster.energy = 99.95f;
    spent->monster.energy = 0.0f;
    updateTargets();
    EXPECT_EQ(healthy->monster.energy, 100.0f);
    EXPECT_EQ(spent->monster.dead, 1);
    // The death begins in the same update that finds the energy at 0, so the counter already
    // stands at 1 after one call.
    EXPECT_EQ(spent->monster.deathCounter, 1);
}

TEST(UpdateTargets, ReportsAnUnknownTypeThatAttacks)
{
    emptyPlane();
    ReportCapture reports;
    Target* t = placeTarget(MonsterType::googelon, 3, 3);
    t->monster.type = static_cast<MonsterType>(9);
    t->monster.attacking = 1;
    const float energy = t->monster.energy = 50;
    updateTargets();
    EXPECT_EQ(reports.count("Bogus Monster! (Update Targets)"), 1);
    // An unknown type is reported but charged nothing for its attack; it still regains energy like
    // the others.
    EXPECT_FLOAT_EQ(t->monster.energy, energy + t->monster.regen);
}

} // namespace
} // namespace stompwick
