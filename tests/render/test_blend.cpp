// The pictures between two game steps: where each kind of record is drawn
// at a fraction of the step, by the views of the game before and after it.
#include <gtest/gtest.h>

#include <cmath>

#include "game/checksum.h"
#include "game/game_state.h"
#include "render/blend.h"
#include "render/frame_view_build.h"
#include "support/test_support.h"

namespace stompwick {
namespace {

class BlendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::freshGame();
        testing::emptyLists();
    }
    void TearDown() override { resetGameState(); }

    template <typename Record>
    static Record* add(Record* head)
    {
        Record* r = newRecord<Record>();
        insertAfterHead(head, r);
        return r;
    }
};

// One record of each sort before the step and after it, then drawn at
// fractions 0, 1/2 and 1.
TEST_F(BlendTest, EachRecordIsDrawnPartWayThroughItsStep)
{
    GameState& g = gameState();
    Vehicle* moving = add(g.tanks);
    moving->x = 1.0f;
    moving->z = -2.0f;
    moving->heading = 6.2f; // turns across 2 pi to 0.1
    Target* turning = add(g.targets);
    turning->monster.heading = 3590; // turns across 359.0 to 1.0 degrees
    turning->x = 3.0f;
    Projectile* wrapping = add(g.projectiles);
    wrapping->x = 7.5f;
    Explosion* gone = add(g.explosions);
    gone->x = 1.0f;
    g.player.heading = 100;
    g.planeOriginX = 4.0f;
    g.treeTable[0].x = 2.0f;
    g.treeCount = 1;

    const FrameView before = buildFrameView(g);

    // The step: everything moves, one projectile wraps to the other side
    // of the plane, one arrives and the explosion is gone.
    moving->x = 2.0f;
    moving->z = -1.0f;
    moving->heading = 0.1f;
    turning->monster.heading = 10;
    turning->x = 3.5f;
    wrapping->x = -7.5f;
    Projectile* arrived = add(g.projectiles);
    arrived->x = 5.0f;
    freeExplosions(g.explosions);
    g.explosions = newRecord<Explosion>();
    g.player.heading = 3500; // turns 20 degrees the short way, through 0
    g.planeOriginX = 4.5f;   // the player walked: the world and its origin move by 0.5
    g.treeTable[0].x = 2.5f;

    const FrameView after = buildFrameView(g);
    const std::uint64_t stepped = stateChecksum();

    struct Case {
        float t;
        float movingX, movingZ, movingHeading;
        int turningHeading;
        float turningX;
        float wrappingX, arrivedX;
        int playerHeading;
        float originX, treeX;
    };
    const Case cases[] = {
        {0.0f, 1.0f, -2.0f, 6.2f, 3590, 3.0f, -7.5f, 5.0f, 100, 4.0f, 2.0f},
        {0.5f, 1.5f, -1.5f, std::fmod(6.2f + 0.5f * (0.1f + kTwoPi - 6.2f), kTwoPi), 0, 3.25f, -7.5f, 5.0f, 0, 4.25f,
         2.25f},
        {1.0f, 2.0f, -1.0f, 0.1f, 10, 3.5f, -7.5f, 5.0f, 3500, 4.5f, 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const FrameView v = blend(before, after, c.t);
        ASSERT_EQ(v.vehicles.size(), 1u);
        EXPECT_NEAR(v.vehicles[0].x, c.movingX, 1e-5f);
        EXPECT_NEAR(v.vehicles[0].z, c.movingZ, 1e-5f);
        EXPECT_NEAR(v.vehicles[0].heading, c.movingHeading, 1e-4f);
        ASSERT_EQ(v.monsters.size(), 1u);
        EXPECT_EQ(v.monsters[0].monster.heading, c.turningHeading);
        EXPECT_NEAR(v.monsters[0].x, c.turningX, 1e-5f);
        // Newest first, as the game's list.
        ASSERT_EQ(v.projectiles.size(), 2u);
        EXPECT_EQ(v.projectiles[1].x, c.wrappingX) << "a wrap is drawn where it landed, not swept across";
        EXPECT_EQ(v.projectiles[0].x, c.arrivedX) << "a new record is drawn where it is";
        EXPECT_TRUE(v.blasts.empty()) << "a record that is gone is not drawn";
        EXPECT_EQ(v.player.heading, c.playerHeading);
        EXPECT_NEAR(v.planeOriginX, c.originX, 1e-5f);
        ASSERT_EQ(v.scenery.size(), 1u);
        EXPECT_NEAR(v.scenery[0].x, c.treeX, 1e-5f);
    }
    EXPECT_EQ(stateChecksum(), stepped) << "blending never touches the game";
    EXPECT_EQ(after.vehicles[0].heading, 0.1f) << "nor the views it blends";
    EXPECT_EQ(after.scenery[0].x, 2.5f);
}

// A record freed in the step and a new one of its sort made close by:
// whatever memory the new one takes, it is a record of its own and is
// drawn where it is, not swept from the old one's place.
TEST_F(BlendTest, ANewRecordIsNotBlendedFromAFreedOne)
{
    GameState& g = gameState();
    Vehicle* v = add(g.tanks);
    v->type = VehicleType::tank;
    v->x = 1.0f;
    const FrameView before = buildFrameView(g);
    freeTanks(g.tanks);
    g.tanks = newRecord<Vehicle>();
    Vehicle* next = add(g.tanks);
    next->type = VehicleType::tank;
    next->x = 1.5f;
    const FrameView after = buildFrameView(g);
    ASSERT_NE(before.vehicles[0].id, after.vehicles[0].id);
    EXPECT_EQ(blend(before, after, 0.5f).vehicles[0].x, 1.5f);

    // The same record, turned into another type, jumps as well.
    next->type = VehicleType::helo;
    next->x = 2.0f;
    EXPECT_EQ(blend(after, buildFrameView(g), 0.5f).vehicles[0].x, 2.0f);
}

// No view before, a level reset in between, or the end of the step: the
// view after the step is drawn as it is.
TEST_F(BlendTest, NothingToBlendFromDrawsTheViewAfter)
{
    GameState& g = gameState();
    Vehicle* v = add(g.tanks);
    v->x = 1.0f;
    const FrameView before = buildFrameView(g);
    v->x = 1.5f;
    const FrameView after = buildFrameView(g);
    EXPECT_EQ(blend(FrameView{}, after, 0.5f).vehicles[0].x, 1.5f);
    EXPECT_EQ(blend(before, after, 1.0f).vehicles[0].x, 1.5f);
    EXPECT_NEAR(blend(before, after, -1.0f).vehicles[0].x, 1.0f, 1e-6f) << "before the step is as far back as it goes";
    g.levelResets += 1;
    EXPECT_EQ(blend(before, buildFrameView(g), 0.5f).vehicles[0].x, 1.5f);
}

TEST(BlendAngle, TurnsTheShortWayRound)
{
    struct Case {
        float a, b, t, full, expected;
    };
    const Case cases[] = {
        {3590.0f, 10.0f, 0.5f, 3600.0f, 0.0f},      {10.0f, 3590.0f, 0.25f, 3600.0f, 5.0f},
        {100.0f, 300.0f, 0.5f, 3600.0f, 200.0f},    {0.0f, 1800.0f, 0.5f, 3600.0f, 900.0f},
        {6.0f, 0.2f, 0.5f, kTwoPi, std::fmod(6.0f + 0.5f * (0.2f + kTwoPi - 6.0f), kTwoPi)},
        {-100.0f, 100.0f, 0.75f, 3600.0f, 50.0f}, // a camera's negative azimuth
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(blendAngle(c.a, c.b, c.t, c.full), c.expected, 1e-3f) << c.a << " to " << c.b << " at " << c.t;
    }
    EXPECT_EQ(blendTenths(3599, 1, 0.5f), 0);
    EXPECT_EQ(blendTenths(3580, 20, 0.75f), 10);
}

} // namespace
} // namespace stompwick
