// The pictures between two game steps: where each kind of record is drawn
// at a fraction of the step, and that the game gets its own state back.
#include <gtest/gtest.h>

#include <cmath>

#include "game/checksum.h"
#include "game/game_state.h"
#include "render/blend.h"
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
    g.player.heading = 100;
    g.planeOriginX = 4.0f;
    g.treeTable[0].x = 2.0f;
    g.treeCount = 1;

    BlendSnapshot before;
    takeSnapshot(g, before);

    // The step: everything moves, one projectile wraps to the other side
    // of the plane, one arrives and one explosion is gone.
    moving->x = 2.0f;
    moving->z = -1.0f;
    moving->heading = 0.1f;
    turning->monster.heading = 10;
    turning->x = 3.5f;
    wrapping->x = -7.5f;
    Projectile* arrived = add(g.projectiles);
    arrived->x = 5.0f;
    g.player.heading = 3500; // turns 20 degrees the short way, through 0
    g.planeOriginX = 4.5f;   // the player walked: the world and its origin move by 0.5
    g.treeTable[0].x = 2.5f;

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
    const std::uint64_t stepped = stateChecksum();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        {
            const BlendedPose pose(g, before, c.t);
            EXPECT_NEAR(moving->x, c.movingX, 1e-5f);
            EXPECT_NEAR(moving->z, c.movingZ, 1e-5f);
            EXPECT_NEAR(moving->heading, c.movingHeading, 1e-4f);
            EXPECT_EQ(turning->monster.heading, c.turningHeading);
            EXPECT_NEAR(turning->x, c.turningX, 1e-5f);
            EXPECT_EQ(wrapping->x, c.wrappingX) << "a wrap is drawn where it landed, not swept across";
            EXPECT_EQ(arrived->x, c.arrivedX) << "a new record is drawn where it is";
            EXPECT_EQ(g.player.heading, c.playerHeading);
            EXPECT_NEAR(g.planeOriginX, c.originX, 1e-5f);
            EXPECT_NEAR(g.treeTable[0].x, c.treeX, 1e-5f);
        }
        EXPECT_EQ(stateChecksum(), stepped) << "the game's state is back as the step left it";
        EXPECT_EQ(moving->heading, 0.1f);
        EXPECT_EQ(g.treeTable[0].x, 2.5f);
    }
}

// A record freed in the step whose memory a new one of another sort took:
// matched by address alone, it would be swept from the old one's place.
TEST_F(BlendTest, ARecordInAFreedOnesPlaceIsNotBlendedFromIt)
{
    GameState& g = gameState();
    Vehicle* v = add(g.tanks);
    v->type = VehicleType::tank;
    v->x = 1.0f;
    BlendSnapshot before;
    takeSnapshot(g, before);
    v->type = VehicleType::helo;
    v->x = 1.5f;
    const BlendedPose pose(g, before, 0.5f);
    EXPECT_EQ(v->x, 1.5f);
}

// No snapshot yet, a level reset in between, or the end of the step: the
// state is drawn as it is.
TEST_F(BlendTest, NothingToBlendFromLeavesTheStateAlone)
{
    GameState& g = gameState();
    Vehicle* v = add(g.tanks);
    v->x = 1.0f;
    BlendSnapshot none;
    BlendSnapshot before;
    takeSnapshot(g, before);
    v->x = 1.5f;
    {
        const BlendedPose pose(g, none, 0.5f);
        EXPECT_EQ(v->x, 1.5f);
    }
    {
        const BlendedPose pose(g, before, 1.0f);
        EXPECT_EQ(v->x, 1.5f);
    }
    g.levelResets += 1;
    {
        const BlendedPose pose(g, before, 0.5f);
        EXPECT_EQ(v->x, 1.5f);
    }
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
