/*
 * Checks what a tree update does to trees, buildings, water and hills: the distance and bearing it
 * keeps for them, the fountain and the flame column, and the debris, spray and fires left by
 * destroyed objects. The tests put records into the global game state, run the update through
 * step() and read back the object list, the projectiles or the random state. Nothing but the tree
 * update runs, so projectiles pile up without moving and can be counted exactly. Each list starts
 * with a head record that holds no object, and new projectiles go in right behind it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/game_state.h"
#include "game/random.h"
#include "game/trees.h"
#include "support/test_support.h"

namespace stompwick {
namespace {

class TreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::freshGame(5);
        GameState& g = gameState();
        g.projectiles = newRecord<Projectile>();
        g.explosions = newRecord<Explosion>();
        g.trees = newRecord<Tree>();
    }
    void TearDown() override { resetGameState(); }

    static Tree* addObject(TreeClass kind, int type, float x, float z, bool intact = true)
    {
        return testing::placeTree(kind, type, x, z, 0.5f, intact ? 1 : 0);
    }

    static void step(int christmas = 0) { updateTrees(gameState().trees, christmas); }

    static int countKind(ProjectileKind kind) { return testing::countProjectiles(kind); }
    static int objects() { return listLength(gameState().trees); }
};

TEST_F(TreeTest, DistanceAndBearingOfEveryObjectEveryFrame)
{
    struct Case {
        float x, z;
        float bearing;
    };
    // The bearing is atan2(x, z) + pi, the direction from the object back to the monster at the
    // origin. An object at (2, 0) gives pi/2 + pi, and one at (0, -2) gives pi + pi, so the full
    // circle appears as 2 pi and not as 0.
    const Case cases[] = {
        {0, 2, kPi}, {2, 0, kPi + kPi / 2}, {0, -2, kTwoPi}, {-2, 0, kPi / 2},
    };
    std::vector<Tree*> placed;
    for (const Case& c : cases) {
        // Water and hills stay listed when destroyed and are still tracked.
        placed.push_back(addObject(TreeClass::water, 0, c.x, c.z, false));
    }
    step();
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < placed.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(placed[i]->distance, std::hypot(placed[i]->x, placed[i]->z), 1e-5);
            const float expected = std::atan2(placed[i]->x, placed[i]->z) + kPi;
            EXPECT_NEAR(placed[i]->bearing, expected, 1e-5);
            if (round == 0) {
                // The table's bearings hold only for the starting places. After the shift in x the
                // second round rests on the formula alone.
                EXPECT_NEAR(placed[i]->bearing, cases[i].bearing, 1e-5);
            }
            placed[i]->x += 1; // the world moved under the monster
        }
        step();
    }
    EXPECT_EQ(objects(), 4);
}

TEST_F(TreeTest, FountainSpraysOneDropAFrameExceptAtChristmas)
{
    GameState& g = gameState();
    Tree* fountain = addObject(TreeClass::building, 29, 1, 2);
    for (int i = 0; i < 5; ++i) {
        step();
    }
    EXPECT_EQ(countKind(ProjectileKind::droplet), 5);
    // Newest drop of the five. It starts at the fountain's own x, and only its sideways speed is
    // drawn, within 0.01 either way.
    const Projectile* drop = g.projectiles->next;
    EXPECT_EQ(drop->x, 1.0f);
    EXPECT_EQ(drop->y, -0.4f);
    EXPECT_EQ(drop->vy, 0.05f);
    EXPECT_LE(std::fabs(drop->vx), 0.01f + 1e-7f);
    EXPECT_EQ(drop->owner, nullptr);

    // With the Christmas flag set no drops are added, so the count stays at the five from before.
    for (int i = 0; i < 5; ++i) {
        step(1);
    }
    EXPECT_EQ(countKind(ProjectileKind::droplet), 5);
    EXPECT_EQ(fountain->intact, 1);
}

// What a destroyed object leaves behind: debris (kind 0), spray (kind 6)
// and fires (kind 3). Debris is a 50 % draw per cell, so several objects
// are destroyed at once and the total compared with half the cells.
TEST_F(TreeTest, CollapseLeavesDebrisSprayAndFires)
{
    struct Row {
        TreeClass kind;
        int type;
        int cells; // debris cells per object
        int spray;
    };
    const Row rows[] = {
        {TreeClass::tree, 0, 0, 0},        {TreeClass::building, 1, 45, 0},  {TreeClass::building, 11, 45, 0},
        {TreeClass::building, 14, 45, 0},  {TreeClass::building, 22, 45, 0}, {TreeClass::building, 23, 45, 0},
        {TreeClass::building, 24, 45, 0},  {TreeClass::building, 2, 27, 0},  {TreeClass::building, 9, 27, 30},
        {TreeClass::building, 33, 0, 0},
    };
    // Twenty objects make the draw predictable: 45 cells each give 900, so 450 pieces are expected
    // with 90 to spare either way. For rows with no cells the tolerance is 0 and not one piece may
    // appear.
    const int n = 20;
    GameState& g = gameState();
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.kind << "/" << r.type);
        SetUp();
        // An intact neighbour at the far end of the list. The destroyed objects are all unlinked
        // in the same walk, and this one must come through it still linked.
        Tree* standing = addObject(TreeClass::building, 2, 5, 5);
        for (int i = 0; i < n; ++i) {
            addObject(r.kind, r.type, 0.5f * i, -3, false);
        }
        step();
        EXPECT_EQ(objects(), 1);
        EXPECT_EQ(g.trees->next, standing);
        EXPECT_EQ(countKind(ProjectileKind::burningSpot), 3 * n);
        EXPECT_EQ(countKind(ProjectileKind::droplet), r.spray * n);
        const int debris = countKind(ProjectileKind::ballistic);
        const int expected = r.cells * n / 2;
        EXPECT_NEAR(debris, expected, r.cells * n * 0.1);
        if (r.cells > 0) {
            EXPECT_LT(debris, r.cells * n); // a draw, not every cell
        }
    }
}

TEST_F(TreeTest, FiresAndDebrisOfACollapse)
{
    GameState& g = gameState();
    addObject(TreeClass::tree, 3, 2, -4, false);
    step();
    ASSERT_EQ(countKind(ProjectileKind::burningSpot), 3);
    std::vector<std::pair<float, float>> spots;
    for (const Projectile* p = g.projectiles->next; p != nullptr; p = p->next) {
        EXPECT_NEAR(p->y, -0.86f, 1e-6);
        EXPECT_NEAR(p->vy, -0.0005f, 0.0005f + 1e-6); // spread 10000
        // The fires lie around the object at (2, -4): the first at (-0.2, +0.2) from it, the
        // second 0.2 to the +x side, the third 0.2 towards -z.
        spots.emplace_back(p->x, p->z);
    }
    // Newest first: the third fire is the first in the list.
    EXPECT_NEAR(spots[0].first, 2, 1e-5);
    EXPECT_NEAR(spots[0].second, -4.2f, 1e-5);
    EXPECT_NEAR(spots[1].first, 2.2f, 1e-5);
    EXPECT_NEAR(spots[2].first, 1.8f, 1e-5);
    EXPECT_NEAR(spots[2].second, -3.8f, 1e-5);

    SetUp();
    addObject(TreeClass::building, 2, 0, 0, false);
    step();
    for (const Projectile* p = g.projectiles->next; p != nullptr; p = p->next) {
        // The fires are in the same list and sink, so they are skipped here. The building stands
        // at the origin, which makes x the offset of the piece itself.
        if (p->kind == ProjectileKind::ballistic) {
            EXPECT_GT(p->vy, 0.0f); // thrown up
            EXPECT_LE(std::fabs(p->x), 0.2f + 1e-6);
            EXPECT_GE(p->y, -0.9f - 1e-6);
        }
    }
}

TEST_F(TreeTest, FlameColumnBurnsOutAfterTwentyFrames)
{
    // Placed intact: type 33 runs down by itself, and its twentieth update removes it and leaves
    // the usual three fires but no debris.
    addObject(TreeClass::building, 33, 1, 1);
    for (int i = 0; i < 19; ++i) {
        step();
    }
    EXPECT_EQ(objects(), 1);
    EXPECT_EQ(listLength(gameState().projectiles), 0);
    step();
    EXPECT_EQ(objects(), 0);
    EXPECT_EQ(countKind(ProjectileKind::burningSpot), 3);
    EXPECT_EQ(listLength(gameState().projectiles), 3);
}

TEST_F(TreeTest, DestroyedPylonFallsOnceAndStays)
{
    Tree* pylon = addObject(TreeClass::building, 3, 3, 3);
    Tree* water = addObject(TreeClass::water, 1, 4, 4, false);
    Tree* hill = addObject(TreeClass::hill, 1, 5, 5, false);
    step();
    // -1 means that no fall direction has been drawn yet. While the pylon stands its counter does
    // not run.
    EXPECT_EQ(pylon->fallDirection, -1);
    EXPECT_EQ(pylon->counter, 0);

    pylon->intact = 0;
    step();
    // The first update after the destruction draws a direction in whole degrees, lowers the top
    // and starts the counter.
    const int direction = pylon->fallDirection;
    EXPECT_GE(direction, 0);
    EXPECT_LT(direction, 360);
    EXPECT_EQ(pylon->top, -0.4f);
    EXPECT_EQ(pylon->counter, 1);
    pylon->top = 0.25f; // a later fall must not set it again

    // Comparing the random state also catches a draw whose result is thrown away, which would
    // shift every later random number.
    const std::uint64_t before = randomState();
    for (int i = 0; i < 60; ++i) {
        step();
    }
    EXPECT_EQ(randomState(), before); // no new direction drawn
    EXPECT_EQ(pylon->fallDirection, direction);
    EXPECT_EQ(pylon->top, 0.25f);
    // The counter stops at 40. Counting on through all 61 updates since the fall would have given
    // 61.
    EXPECT_EQ(pylon->counter, 40);
    EXPECT_EQ(objects(), 3);
    EXPECT_EQ(water->intact, 0);
    EXPECT_EQ(hill->intact, 0);
    EXPECT_EQ(listLength(gameState().projectiles), 0);
}

} // namespace
} // namespace stompwick
