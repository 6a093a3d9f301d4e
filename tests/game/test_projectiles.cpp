/*
 * Drives the projectile, score and explosion code one step at a time and checks the state it
 * leaves behind. Each test puts records into the lists or tables of the shared game state, calls
 * updateProjectiles or updateExplosions, then reads energy, scores, intact flags and list lengths.
 * Vehicles and trees also have to be entered in lookup tables, which the fixture helpers fill by
 * hand. The lists begin with a dummy head, so the first real record is the one after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/game_state.h"
#include "game/projectiles.h"
#include "game/random.h"
#include "game/report.h"
#include "support/test_support.h"

namespace stompwick {
namespace {

using testing::placeVehicle;
using testing::ReportCapture;

// Empty lists and a Googelon-sized player's monster at the origin.
class ProjectileTest : public ::testing::Test {
protected:
    // freshGame goes first because the lines after it strip down the state it sets up. KindTable
    // also calls this by hand between cases while holding a reference to the game state, so the
    // reset has to happen in place.
    void SetUp() override
    {
        testing::freshGame(7);
        GameState& g = gameState();
        testing::emptyLists();
        g.player = bodyOf(MonsterType::googelon);
        g.detail = DetailLevel::medium;
    }
    void TearDown() override { resetGameState(); }

    // The body reaches 0.3 to each side and from -1 up to 0.3 in height. Energy starts at 100 so
    // that one strike, which costs 2, reads as 98.
    static Monster bodyOf(MonsterType type)
    {
        Monster m;
        m.type = type;
        m.energy = 100;
        m.reach = 0.3f;
        m.bodyTop = 0.3f;
        m.bodyBottom = -1.0f;
        return m;
    }

    // Since addProjectile inserts right after the head, this is the record added last. It is null
    // when the list is empty, so check the length first wherever the projectile may have been
    // removed.
    static Projectile* firstProjectile() { return gameState().projectiles->next; }
    static int projectiles() { return listLength(gameState().projectiles); }
    static int explosions() { return listLength(gameState().explosions); }

    // What buildVehicleTable would store for the current tank list.
    static void tableOfTanks()
    {
        GameState& g = gameState();
        g.vehicleCount = 0;
        for (Vehicle* v = g.tanks->next; v != nullptr; v = v->next) {
            // The table keeps a copy beside a pointer to the live record. Call this after the
            // vehicles are placed, because later changes to a vehicle do not reach the copy.
            g.vehicleTable[g.vehicleCount] = *v;
            g.vehicleTablePtr[g.vehicleCount] = v;
            ++g.vehicleCount;
        }
    }

    // Appends to the tree table as well as placing the tree, with a copy and a live pointer as for
    // vehicles. The returned pointer is the live tree, so a test that changes it leaves the copy
    // as it was.
    static Tree* addTreeAt(TreeClass kind, int type, float x, float z, float top)
    {
        GameState& g = gameState();
        Tree* t = testing::placeTree(kind, type, x, z, top);
        g.treeTable[g.treeCount] = *t;
        g.treeTablePtr[g.treeCount] = t;
        ++g.treeCount;
        return t;
    }
};

TEST_F(ProjectileTest, HitBoxIsStrictOnEveryAxisOfEveryType)
{
    struct Box {
        VehicleType type;
        // Half sizes measured from the vehicle's centre, in the order x, z, y. A helo at x = 2 is
        // hit at 2 + 0.375 * 0.98 = 2.3675 and missed at 2 + 0.375 * 1.05 = 2.39375.
        float x, z, y;
    };
    const Box boxes[] = {
        {VehicleType::tank, 0.25f, 0.25f, 0.25f},  {VehicleType::maser, 0.25f, 0.25f, 0.25f},
        {VehicleType::helo, 0.375f, 0.375f, 0.35f}, {VehicleType::mechaG, 0.5f, 0.5f, 1.0f},
        {VehicleType::hunter, 0.3f, 0.3f, 0.2f},   {VehicleType::hero, 0.2f, 0.2f, 1.0f},
        {VehicleType::bomber, 0.5f, 0.5f, 0.35f},  {VehicleType::launcher, 0.25f, 0.25f, 0.25f},
        {VehicleType::fighter, 0.5f, 0.5f, 0.25f},
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.type);
        Vehicle v;
        v.type = b.type;
        v.x = 2;
        v.y = 0.5f;
        v.z = -3;
        const float in = 0.98f;
        // All three offsets are near their limits at once, so this corner point also shows that
        // the shape is a box and not a sphere.
        EXPECT_TRUE(tankHit(&v, 2 + b.x * in, 0.5f + b.y * in, -3 - b.z * in));
        EXPECT_FALSE(tankHit(&v, 2 + b.x * 1.05f, 0.5f, -3));
        // Exactly on a face is outside (centred at the origin so that the
        // offsets are exact).
        Vehicle centred;
        centred.type = v.type;
        EXPECT_FALSE(tankHit(&centred, b.x, 0, 0));
        EXPECT_FALSE(tankHit(&centred, 0, -b.y, 0));
        EXPECT_FALSE(tankHit(&centred, 0, 0, b.z));
    }
}

TEST_F(ProjectileTest, UnknownVehicleTypeIsReportedAndNeverHit)
{
    ReportCapture reports;
    Vehicle v;
    v.type = static_cast<VehicleType>(9);
    // The count is read before the null call, so the test only says that a null vehicle is a miss,
    // not whether it is reported.
    EXPECT_FALSE(tankHit(&v, 0, 0, 0));
    EXPECT_EQ(reports.count("Bogus Vehicle in Tank List! (tankHit)"), 1);
    EXPECT_FALSE(tankHit(nullptr, 0, 0, 0));
}

TEST_F(ProjectileTest, ScoreCodesCountKillsAndCreditOwner)
{
    struct Case {
        // Codes 0 to 8 are also the index of the kill counter they raise, and 3, 4 and 5 count a
        // kill without giving points. The codes from 75 up give points only.
        int code;
        int killIndex; // -1: no kill counted
        int points;
    };
    const Case cases[] = {
        {0, 0, 5},   {1, 1, 15},  {2, 2, 8},    {3, 3, 0},    {4, 4, 0},   {5, 5, 0},
        {6, 6, 25},  {7, 7, 10},  {8, 8, 20},   {75, -1, 1},  {99, -1, 50}, {100, -1, 4},
        {101, -1, 5}, {102, -1, 3},
    };
    GameState& g = gameState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        for (int& k : g.killCount) {
            k = 0;
        }
        Monster owner;
        addScore(c.code, &owner);
        addScore(c.code, nullptr); // no owner: only the kill counts
        EXPECT_EQ(owner.score, c.points);
        for (int i = 0; i < kVehicleTypeCount; ++i) {
            // Both calls above count the kill, hence 2, while the points are given only once
            // because the second call has no owner.
            EXPECT_EQ(g.killCount[i], i == c.killIndex ? 2 : 0) << "entry " << i;
        }
    }
}

TEST_F(ProjectileTest, BogusScoreCountsNothing)
{
    ReportCapture reports;
    Monster owner;
    // These sit just outside the accepted codes: below 0, after 8, before 75, before 99 and after
    // 102.
    for (int code : {-1, 9, 74, 98, 103}) {
        addScore(code, &owner);
    }
    EXPECT_EQ(reports.count("Bogus Score! (addScore)"), 5);
    EXPECT_EQ(owner.score, 0);
    for (int k : gameState().killCount) {
        EXPECT_EQ(k, 0);
    }
}

TEST_F(ProjectileTest, SpreadScattersByAtMostFiveOverSpread)
{
    for (float spread : {200.0f, 500.0f, 75.0f}) {
        SCOPED_TRACE(spread);
        float largest = 0;
        // 400 shots with three axes each give 1200 samples, enough for the largest one to come
        // within a tenth of the bound. For a spread of 200 the bound is 5 / 200 = 0.025.
        for (int i = 0; i < 400; ++i) {
            addProjectile(0, 0, 0, ProjectileKind::straightShot, 0.1f, -0.2f, 0.3f, spread, nullptr);
            const Projectile* p = firstProjectile();
            largest = std::fmax(largest, std::fabs(p->vx - 0.1f));
            largest = std::fmax(largest, std::fabs(p->vy + 0.2f));
            largest = std::fmax(largest, std::fabs(p->vz - 0.3f));
        }
        const float bound = 5.0f / spread;
        EXPECT_LE(largest, bound * 1.0001f);
        EXPECT_GT(largest, bound * 0.9f); // it does scatter
    }
    // A spread of 0 means no scatter at all, so the velocity must come through exactly and the
    // comparisons need no tolerance.
    addProjectile(1, 2, 3, ProjectileKind::ballistic, 0.1f, 0.2f, 0.3f, 0, nullptr);
    const Projectile* p = firstProjectile();
    EXPECT_EQ(p->vx, 0.1f);
    EXPECT_EQ(p->vy, 0.2f);
    EXPECT_EQ(p->vz, 0.3f);
    EXPECT_EQ(p->age, 0);
    EXPECT_EQ(p->kind, ProjectileKind::ballistic);
}

TEST_F(ProjectileTest, NewRecordsGoRightAfterTheHead)
{
    Monster owner;
    addProjectile(1, 0, 0, ProjectileKind::ballistic, 0, 0, 0, 0, nullptr);
    addProjectile(2, 0, 0, ProjectileKind::heroShot, 0, 0, 0, 0, &owner);
    EXPECT_EQ(firstProjectile()->x, 2);
    EXPECT_EQ(firstProjectile()->owner, &owner);
    EXPECT_EQ(firstProjectile()->next->x, 1);

    addExplosion(1, -3, 2, &owner);
    addExplosion(5, 0.5f, 6, nullptr);
    const Explosion* e = gameState().explosions->next;
    EXPECT_EQ(e->x, 5);
    EXPECT_EQ(e->y, 0.5f);
    EXPECT_EQ(e->next->y, -1.0f); // never below the ground
    // An explosion starts at age 1, unlike a projectile, which starts at 0.
    EXPECT_EQ(e->next->age, 1);
    EXPECT_EQ(e->next->owner, &owner);
}

// One row per projectile kind: what it does to a monster, to vehicles young
// and old, to a tree and to a building, and whether it falls.
TEST_F(ProjectileTest, KindTable)
{
    struct Row {
        ProjectileKind kind;
        bool falls;
        bool hurtsMonster;
        bool strikesYoungVehicle; // within its first seven steps
        bool strikesOldVehicle;
        bool destroysTree;
        bool destroysBuilding; // and scores 50 for the owner
    };
    const Row rows[] = {
        {ProjectileKind::ballistic, true, true, false, true, true, false},
        {ProjectileKind::straightShot, false, true, false, true, true, false},
        {ProjectileKind::techsShot, false, true, true, true, true, true},
        {ProjectileKind::burningSpot, false, false, true, true, true, true},
        {ProjectileKind::heroShot, false, true, false, true, true, true},
        {ProjectileKind::scorchPoint, false, false, false, false, false, false},
        {ProjectileKind::droplet, true, false, false, false, false, false},
    };
    GameState& g = gameState();
    // The owner lives outside the game state, so SetUp does not clear its score; the tree cases
    // below reset it themselves.
    Monster owner;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);

        // Monster: in the body of the player's monster.
        SetUp();
        addProjectile(0.1f, 0, 0.1f, r.kind, 0, 0, 0, 0, nullptr);
        updateProjectiles();
        // A strike takes 2 energy, leaves one explosion and removes the projectile. The kinds that
        // do no harm stay in the list.
        EXPECT_EQ(g.player.energy, r.hurtsMonster ? 98.0f : 100.0f);
        EXPECT_EQ(explosions(), r.hurtsMonster ? 1 : 0);
        EXPECT_EQ(projectiles(), r.hurtsMonster ? 0 : 1);

        // Falling, away from everything.
        SetUp();
        addProjectile(3, 2, 3, r.kind, 0, 0.05f, 0, 0, nullptr);
        updateProjectiles();
        ASSERT_EQ(projectiles(), 1);
        // The position moves by the old velocity before gravity takes 0.01 off it: y becomes 2 +
        // 0.05 = 2.05, and only then does vy drop to 0.04.
        EXPECT_NEAR(firstProjectile()->y, 2.05f, 1e-6);
        EXPECT_NEAR(firstProjectile()->vy, r.falls ? 0.04f : 0.05f, 1e-6);

        // Vehicles: a young and an old projectile landing on a tank.
        for (int startAge : {0, 7}) {
            SetUp();
            placeVehicle(VehicleType::tank, 4, -1, 4);
            tableOfTanks();
            // The step carries z from 3.95 to 4, and y is 0.15 above the tank's centre, inside its
            // 0.25 half height. Only the age can therefore make a kind miss.
            addProjectile(4, -0.85f, 3.95f, r.kind, 0, 0, 0.05f, 0, &owner);
            // addProjectile starts every record at age 0, so the age has to be set on the stored
            // record afterwards.
            firstProjectile()->age = static_cast<signed char>(startAge);
            updateProjectiles();
            const bool expected = startAge == 0 ? r.strikesYoungVehicle : r.strikesOldVehicle;
            EXPECT_EQ(explosions(), expected ? 1 : 0) << "age " << startAge;
            EXPECT_EQ(projectiles(), expected ? 0 : 1) << "age " << startAge;
        }

        // A tree and a building, each struck where its top is.
        for (TreeClass treeClass : {TreeClass::tree, TreeClass::building}) {
            SetUp();
            owner.score = 0;
            Tree* t = addTreeAt(treeClass, 4, 5, 5, 0.2f);
            addProjectile(5.1f, -0.75f, 5.1f, r.kind, 0, 0, 0, 0, &owner);
            updateProjectiles();
            const bool destroyed = treeClass == TreeClass::tree ? r.destroysTree : r.destroysBuilding;
            EXPECT_EQ(t->intact, destroyed ? 0 : 1) << "class " << treeClass;
            // Being struck is not the same as being destroyed: ballistic and straightShot burst on
            // a building and are gone, yet leave it intact. These projectiles have age 0, so the
            // grace period that protects vehicles does not apply to trees and buildings.
            const bool struck = r.kind != ProjectileKind::scorchPoint && r.kind != ProjectileKind::droplet;
            EXPECT_EQ(explosions(), struck ? 1 : 0) << "class " << treeClass;
            EXPECT_EQ(projectiles(), struck ? 0 : 1) << "class " << treeClass;
            const bool scores = treeClass == TreeClass::building && r.destroysBuilding;
            EXPECT_EQ(owner.score, scores ? 50 : 0) << "class " << treeClass;
        }
    }
}

TEST_F(ProjectileTest, BuildingScoresOnlyWhileIntact)
{
    Monster owner;
    Tree* t = addTreeAt(TreeClass::building, 4, 5, 5, 0.2f);
    // The table copy was taken before this, so the live tree and its copy now disagree. A score of
    // 0 shows that the live record decides.
    t->intact = 0;
    gameState().treeTable[0].intact = 1; // a stale copy does not count
    addProjectile(5, -0.75f, 5, ProjectileKind::heroShot, 0, 0, 0, 0, &owner);
    updateProjectiles();
    EXPECT_EQ(owner.score, 0);
}

TEST_F(ProjectileTest, TechsShotSparesItsOwnerOnly)
{
    GameState& g = gameState();
    // Both monsters are techs, so a shot can only be spared by comparing its owner with the
    // monster itself, not by type.
    g.player = bodyOf(MonsterType::techs);
    Target* other = newRecord<Target>();
    other->monster = bodyOf(MonsterType::techs);
    other->x = 3;
    other->z = 0;
    insertAfterHead(g.targets, other);

    // The first shot sits in its own owner and passes. The second is the player's shot in the
    // other monster, and the third the other's shot in the player, so each loses 2 energy.
    addProjectile(0, 0, 0, ProjectileKind::techsShot, 0, 0, 0, 0, &g.player);
    addProjectile(3, 0, 0, ProjectileKind::techsShot, 0, 0, 0, 0, &g.player);
    addProjectile(0, 0, 0, ProjectileKind::techsShot, 0, 0, 0, 0, &other->monster);
    updateProjectiles();
    EXPECT_EQ(g.player.energy, 98.0f);
    EXPECT_EQ(other->monster.energy, 98.0f);
    EXPECT_EQ(explosions(), 2);
    EXPECT_EQ(projectiles(), 1); // the player's own shot flies on

    // A dead monster is not struck.
    other->monster.dead = 1;
    // This one lies within the dead monster's body and has no owner, so only the dead flag can
    // keep the energy at 98.
    addProjectile(3, 0, 0, ProjectileKind::ballistic, 0, 0, 0, 0, nullptr);
    updateProjectiles();
    EXPECT_EQ(other->monster.energy, 98.0f);
}

TEST_F(ProjectileTest, BodyEdgesStrike)
{
    GameState& g = gameState();
    struct Case {
        float x, y, z;
        bool strikes;
    };
    // Edges count as hits here, whereas a vehicle's box excludes them. The second case is about
    // 0.42 from the axis and still strikes, so reach is tested on x and z separately and not as a
    // radius.
    const Case cases[] = {
        {0.3f, 0, 0, true},      {-0.3f, 0, 0.3f, true}, {0.31f, 0, 0, false},
        {0, 0.3f, 0, true},      {0, 0.31f, 0, false},   {0, -0.95f, -0.3f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << "," << c.z);
        g.player.energy = 100;
        addProjectile(c.x, c.y, c.z, ProjectileKind::ballistic, 0, 0, 0, 0, nullptr);
        updateProjectiles();
        EXPECT_EQ(g.player.energy, c.strikes ? 98.0f : 100.0f);
        // A projectile that missed is still flying and would be updated again in the next case.
        // The whole list goes, head included, so a new head is needed before anything can be
        // inserted.
        freeProjectiles(g.projectiles);
        g.projectiles = newRecord<Projectile>();
    }
}

TEST_F(ProjectileTest, SinkingFireBurstsOnlyNearTheMonster)
{
    GameState& g = gameState();
    // One fire 8 units out, one 8.5 out (still inside the live box).
    addProjectile(8, -0.86f, 3, ProjectileKind::burningSpot, 0, -0.0005f, 0, 0, nullptr);
    addProjectile(8.5f, -0.86f, 3, ProjectileKind::burningSpot, 0, -0.0005f, 0, 0, nullptr);
    int steps = 0;
    // burningSpot is not pulled down by gravity, so the sinking speed stays constant. The limit of
    // 200 steps ends the loop if a fire never goes out.
    while (projectiles() > 0 && steps < 200) {
        updateProjectiles();
        ++steps;
    }
    EXPECT_EQ(projectiles(), 0);
    EXPECT_GT(steps, 70); // drifting 0.04 at 0.0005 a step
    ASSERT_EQ(explosions(), 1);
    EXPECT_EQ(g.explosions->next->x, 8.0f);
}

TEST_F(ProjectileTest, LiveBoxFollowsTheTargets)
{
    GameState& g = gameState();
    addProjectile(15, 0, 0, ProjectileKind::straightShot, 0, 0, 0, 0, nullptr);
    updateProjectiles();
    EXPECT_EQ(projectiles(), 0); // outside [-9, 9]
    EXPECT_EQ(explosions(), 0);

    Target* t = newRecord<Target>();
    t->monster = bodyOf(MonsterType::googelon);
    t->x = 10;
    insertAfterHead(g.targets, t);
    addProjectile(15, 0, 0, ProjectileKind::straightShot, 0, 0, 0, 0, nullptr);
    // The box reaches 9 beyond the outermost monster, so the target at 10 moves its upper side to
    // 10 + 9 = 19. A projectile exactly there is already outside, while the one at 15, removed
    // before, now lives.
    addProjectile(19, 0, 0, ProjectileKind::straightShot, 0, 0, 0, 0, nullptr); // on the edge
    updateProjectiles();
    ASSERT_EQ(projectiles(), 1);
    EXPECT_EQ(firstProjectile()->next, nullptr);
    EXPECT_EQ(firstProjectile()->x, 15.0f);
}

TEST_F(ProjectileTest, ShellMeetingTwoVehiclesMakesTwoExplosions)
{
    GameState& g = gameState();
    Monster owner;
    placeVehicle(VehicleType::tank, 4, -1, 4);
    placeVehicle(VehicleType::tank, 4.2f, -1, 4);
    tableOfTanks();
    // Halfway between the tanks, 0.1 from each centre and so inside both 0.25 half widths. The
    // step lifts y to -0.8, still only 0.2 above the centres. The search must go on after the
    // first hit to give two explosions, though the shell is removed once.
    addProjectile(4.1f, -0.85f, 4, ProjectileKind::ballistic, 0, 0.05f, 0, 0, &owner);
    // Past the first seven steps, in which a ballistic shell does not strike vehicles.
    firstProjectile()->age = 8;
    updateProjectiles();
    EXPECT_EQ(projectiles(), 0);
    ASSERT_EQ(explosions(), 2);
    EXPECT_EQ(g.explosions->next->owner, &owner);
}

TEST_F(ProjectileTest, FireTableStopsAt149)
{
    GameState& g = gameState();
    ReportCapture reports;
    // Each burning spot makes two fires, so 80 spots ask for 160 entries, 11 more than the table
    // takes. They have no velocity, so the second update meets the same 80 again.
    for (int i = 0; i < 80; ++i) {
        addProjectile(0.05f * i - 2, 5, 4, ProjectileKind::burningSpot, 0, 0, 0, 0, nullptr);
    }
    updateProjectiles();
    EXPECT_EQ(g.fireCount, 149);
    // Every fire past the 149th lands in the last slot; the first is
    // reported, the others counted and told with the next level.
    EXPECT_EQ(reports.count("Too many fires on plane"), 1);
    EXPECT_EQ(reports.messages().size(), 1u);
    updateProjectiles();
    EXPECT_EQ(reports.messages().size(), 1u);
    flushRepeatedReports();
    // Two updates overflow by 11 each, 22 in all, and the first was told at once, which leaves 21
    // for the flush.
    EXPECT_EQ(reports.count("Too many fires on plane (repeated " + std::to_string(2 * (160 - 149) - 1) +
                            " times)"),
              1);

    // The table is rebuilt, not appended to.
    freeProjectiles(g.projectiles);
    g.projectiles = newRecord<Projectile>();
    addProjectile(1, 5, 1, ProjectileKind::burningSpot, 0, 0, 0, 0, nullptr);
    updateProjectiles();
    ASSERT_EQ(g.fireCount, 2);
    for (int i = 0; i < 2; ++i) {
        const Fire& f = g.fireTable[i];
        // The bounds are the middle value plus or minus the random part, for example a width from
        // 0.03 to 0.17. The 1e-6 only absorbs float rounding.
        EXPECT_NEAR(f.x, 1, 0.15f + 1e-6);
        EXPECT_NEAR(f.width, 0.1f, 0.07f + 1e-6);
        EXPECT_NEAR(f.height, 0.2f, 0.15f + 1e-6);
        EXPECT_GE(f.glow, 0.65f);
        EXPECT_LE(f.glow, 1.0f);
    }
}

// How big a fire is drawn is the renderer's business: the table, which the
// checksum sees, is the same at every detail level.
TEST_F(ProjectileTest, FireTableIsTheSameAtEveryDetail)
{
    GameState& g = gameState();
    std::vector<Fire> first;
    std::uint64_t drawsAfter = 0;
    // vector has to stay first: its pass fills the reference table and the random state that the
    // other levels are compared with.
    for (DetailLevel detail : {DetailLevel::vector, DetailLevel::low, DetailLevel::medium, DetailLevel::high}) {
        SCOPED_TRACE(detail);
        // Reseeding gives each pass the same random numbers, so any difference in the table could
        // only come from the detail level.
        seedRandom(3);
        g.detail = detail;
        freeProjectiles(g.projectiles);
        g.projectiles = newRecord<Projectile>();
        for (int i = 0; i < 20; ++i) {
            addProjectile(0.1f * i, 5, 0, ProjectileKind::burningSpot, 0, 0, 0, 0, nullptr);
        }
        updateProjectiles();
        ASSERT_EQ(g.fireCount, 40);
        if (first.empty()) {
            first.assign(g.fireTable, g.fireTable + g.fireCount);
        }
        for (int i = 0; i < g.fireCount; ++i) {
            const Fire& f = g.fireTable[i];
            EXPECT_EQ(f.x, first[i].x);
            EXPECT_EQ(f.z, first[i].z);
            EXPECT_EQ(f.width, first[i].width);
            EXPECT_EQ(f.depth, first[i].depth);
            EXPECT_EQ(f.height, first[i].height);
            EXPECT_EQ(f.glow, first[i].glow);
        }
        if (detail == DetailLevel::vector) {
            drawsAfter = randomState();
        }
        // The number of random draws must match too. One extra draw at some level would leave the
        // table equal but shift every random result after it.
        EXPECT_EQ(randomState(), drawsAfter);
    }
}

TEST_F(ProjectileTest, ExplosionDamagesOnceInItsFourthStepAndLastsSix)
{
    GameState& g = gameState();
    Monster owner;
    Vehicle* tank = placeVehicle(VehicleType::tank, 1, -1, 1, 5);
    Vehicle* mecha = placeVehicle(VehicleType::mechaG, 1.3f, -1, 1, 50);
    Vehicle* far = placeVehicle(VehicleType::helo, 3, -1, 1, 5);
    // Within the box of the tank, 0.1 away, and of the mecha, 0.2 away, while the helo is 1.9 off
    // and must keep its hit points.
    addExplosion(1.1f, -1, 1, &owner);
    std::vector<int> tankHitPoints;
    int steps = 0;
    while (explosions() > 0 && steps < 20) {
        updateExplosions(g.explosions, g.tanks);
        // Read after each update, so the single loss shows from the third entry on. Later entries
        // staying at 4 prove that the damage is not repeated.
        tankHitPoints.push_back(tank->hitPoints);
        ++steps;
    }
    EXPECT_EQ(steps, 6);
    EXPECT_EQ(tankHitPoints, (std::vector<int>{5, 5, 4, 4, 4, 4}));
    EXPECT_EQ(mecha->hitPoints, 49);
    EXPECT_EQ(far->hitPoints, 5);
    EXPECT_EQ(owner.score, 5 + 4);       // a tank, then a MechaG (code 100)
    // The tank is counted on the hit itself, with 4 hit points left, unlike the MechaG below.
    EXPECT_EQ(g.killCount[vehicleTypeIndex(VehicleType::tank)], 1);
    EXPECT_EQ(g.killCount[vehicleTypeIndex(VehicleType::mechaG)], 0); // counted only when it dies
}

TEST_F(ProjectileTest, ExplosionsLeaveWrecksAlone)
{
    GameState& g = gameState();
    Vehicle* wreck = newRecord<Vehicle>();
    wreck->type = VehicleType::tank;
    wreck->hitPoints = 1;
    // The wreck hangs in slagTanks, while updateExplosions is handed the tanks list, so the blast
    // never gets to it.
    insertAfterHead(g.slagTanks, wreck);
    addExplosion(0, -1, 0, nullptr);
    // Six updates are an explosion's whole life, so the step that does damage is among them.
    for (int i = 0; i < 6; ++i) {
        updateExplosions(g.explosions, g.tanks);
    }
    EXPECT_EQ(wreck->hitPoints, 1);
    EXPECT_EQ(explosions(), 0);
}

} // namespace
} // namespace stompwick
