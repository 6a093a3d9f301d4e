/*
 * Feeds keys, mouse buttons, pointer positions and frame steps to the frame driver and checks what
 * they do to the shared game state. The fixture builds an offscreen context and a fresh game for a
 * test, which stays in attract mode until startTechs() or a digit key begins play. Tests then
 * write the fields of gameState() directly to reach the situation they need, send the input, and
 * read the same fields back. Toggle tests set g.now by hand, because no frame step runs between
 * their key presses.
 */
#include <gtest/gtest.h>

#include "app/frame_driver.h"
#include "game/clock.h"
#include "game/game_state.h"
#include "game/level.h"
#include "support/test_support.h"
#include "tools/offscreen/offscreen.h"

namespace stompwick {
namespace {

// A started game on an empty plane, with a clock the test sets.
struct DriverFixture : ::testing::Test {
    // Members are built in this order and destroyed in reverse: the context outlives the rest, and
    // cwd must come before the two members that use its path.
    OffscreenContext context{64, 64};
    testing::TempDir cwd;
    testing::ScopedCwd inCwd{cwd.path()};
    testing::ScopedEnv dataDir{"STOMPWICKDATADIR", cwd.path()};
    long clock = 1000;
    bool exited = false;

    void SetUp() override
    {
        testing::freshGame();
        setClockSource([this] { return clock; });
        // Records the request to quit in a flag, so that the Escape test can check it and the test
        // process goes on.
        setExitHandler([this] { exited = true; });
        testing::ReportCapture quiet; // the empty plane's missing files
        surfaceResized(64, 64);
        surfaceReady();
    }
    void TearDown() override
    {
        // Both callbacks capture this fixture, so they are cleared before it is destroyed; a later
        // call would otherwise reach a dead object.
        setExitHandler({});
        setClockSource({});
        resetGameState();
    }
    void startTechs()
    {
        testing::ReportCapture quiet;
        keyPressed('7');
    }
};

TEST_F(DriverFixture, TogglesAcceptOnePressPerTwoSeconds)
{
    GameState& g = gameState();
    g.now = clock = 5000;
    keyPressed('P');
    EXPECT_EQ(g.paused, 1);
    keyPressed('P'); // same second
    g.now = 5001;
    keyPressed('P'); // next second
    EXPECT_EQ(g.paused, 1);
    // Two seconds after the accepted press at 5000 the key works again. The refused press at 5001
    // did not restart the wait, or this one would be refused too.
    g.now = 5002;
    keyPressed(112); // F1 arrives as 112 and acts as P
    EXPECT_EQ(g.paused, 0);
}

TEST_F(DriverFixture, DetailCyclesThroughVectorAndBack)
{
    GameState& g = gameState();
    g.detail = kDetailHigh;
    g.now = 100;
    // High is followed by Vector. The second press falls in the same second and is ignored; at 102
    // the two seconds have passed and the cycle moves on to Low.
    keyPressed('D');
    EXPECT_EQ(g.detail, kDetailVector);
    keyPressed('D');
    EXPECT_EQ(g.detail, kDetailVector);
    g.now = 102;
    keyPressed('D');
    EXPECT_EQ(g.detail, kDetailLow);
}

TEST_F(DriverFixture, AttractModeIgnoresViewKeysAndDigitsStartGames)
{
    GameState& g = gameState();
    ASSERT_EQ(g.playing, 0);
    const float elevation = g.cameraElevation;
    for (int code : {'1', '3', '4', 'I', 'J', 'K', 'L'}) {
        keyPressed(code);
    }
    EXPECT_EQ(g.view, kOverview);
    EXPECT_EQ(g.cameraElevation, elevation);

    struct Case {
        int key, type;
    };
    for (const Case c : {Case{'6', kGoogelon}, Case{'7', kTechs}, Case{'8', kVapour}, Case{'9', kFlutter}}) {
        // The previous digit left a game running, so attract mode is restored before the next one
        // is tried.
        g.playing = 0;
        g.choosing = 0;
        testing::ReportCapture quiet;
        keyPressed(c.key);
        EXPECT_EQ(g.playing, 1);
        EXPECT_EQ(g.player.type, c.type);
        EXPECT_FLOAT_EQ(g.player.energy, 100);
    }
    g.playing = 0;
    keyPressed(' ');
    EXPECT_EQ(g.choosing, 1);
}

TEST_F(DriverFixture, CtrlAttacksAndAnyReleaseStopsIt)
{
    GameState& g = gameState();
    startTechs();
    const int scale = g.mapScale;
    keyPressed(kKeyCtrlHeld); // Ctrl+Q arrives as -5
    EXPECT_EQ(g.player.attacking, 1);
    EXPECT_EQ(g.mapScale, scale);
    keyReleased();
    EXPECT_EQ(g.player.attacking, 0);

    buttonPressed();
    EXPECT_EQ(g.player.attacking, 1);
    keyReleased();
    EXPECT_EQ(g.player.attacking, 0);
    // While the game is paused the button must not start an attack.
    g.paused = 1;
    buttonPressed();
    EXPECT_EQ(g.player.attacking, 0);
}

TEST_F(DriverFixture, OverviewKeyRestoresSavedAnglesOnlyWhenComingBack)
{
    GameState& g = gameState();
    startTechs();
    // With the Overview as both current and previous view, the key leaves the azimuth at 700.
    // Coming from the map, it replaces the angles with the saved 100 and 250.
    g.view = kOverview;
    g.previousView = kOverview;
    g.cameraAzimuth = 700;
    g.savedAzimuth = 100;
    keyPressed('2');
    EXPECT_EQ(g.cameraAzimuth, 700);
    g.view = kMapView;
    g.previousView = kMapView;
    g.savedElevation = 250;
    keyPressed('2');
    EXPECT_EQ(g.view, kOverview);
    EXPECT_EQ(g.cameraAzimuth, 100);
    EXPECT_EQ(g.cameraElevation, 250);
}

TEST_F(DriverFixture, ArrowTurnsTruncateTowardZero)
{
    GameState& g = gameState();
    startTechs(); // turn rate 35
    // Half of 35 is 17.5, cut to a step of 17 either way: 1000 becomes 1017 and then 1000 again.
    // Cutting the sum instead would give 999 on the way back.
    g.player.heading = 1000;
    keyPressed(kKeyLeft);
    EXPECT_EQ(g.player.heading, 1017);
    keyPressed(kKeyRight);
    EXPECT_EQ(g.player.heading, 1000);
    EXPECT_EQ(g.keyTurned, 1);
}

TEST_F(DriverFixture, FrameStepNormalisesHeadingAndTilt)
{
    GameState& g = gameState();
    startTechs();
    // A full turn is 3600, so 3615 wraps to 15 and -1 to 3599, while tilt is clamped to 400 on
    // either side. The centred pointer adds no steering of its own.
    g.player.heading = 3590 + 25;
    g.player.tilt = 415;
    pointerMoved(32, 32);
    frameStep();
    EXPECT_EQ(g.player.heading, 15);
    EXPECT_EQ(g.player.tilt, 400);
    g.player.heading = -1;
    g.player.tilt = -415;
    frameStep();
    EXPECT_EQ(g.player.heading, 3599);
    EXPECT_EQ(g.player.tilt, -400);
}

TEST_F(DriverFixture, PointerSteersOutsideTheCentreBands)
{
    GameState& g = gameState();
    startTechs();
    struct Case {
        int x, y;
        bool turns;
        bool walks;
    };
    // 64 x 64 surface: v = (y / 64 - 0.5) x 2, steer likewise from x.
    const Case cases[] = {
        {32, 32, false, false}, // dead centre
        {32, 22, false, true},  // v = -0.3125: just past the forward band
        {32, 23, false, false}, // v = -0.28
        {60, 32, true, false},  // far right turns
        {38, 32, false, false}, // steer 0.1875 is inside the dead zone
    };
    for (const Case& c : cases) {
        // The heading is reset for each case so that an earlier turn cannot count. The walk
        // counter is compared with its value just before the step, and turning alone is expected
        // to change it as well.
        g.player.heading = 1800;
        const int energyWalkSteps = g.player.walkCounter;
        pointerMoved(c.x, c.y);
        frameStep();
        EXPECT_EQ(g.player.heading != 1800, c.turns) << c.x << "," << c.y;
        EXPECT_EQ(g.player.walkCounter != energyWalkSteps, c.turns || c.walks) << c.x << "," << c.y;
    }
}

TEST_F(DriverFixture, EscapeEndsTheProgram)
{
    keyPressed(kKeyEscape);
    EXPECT_TRUE(exited);
}

TEST_F(DriverFixture, FrameStepCountsFramesUnlessPaused)
{
    GameState& g = gameState();
    startTechs();
    pointerMoved(32, 32);
    const int frame = g.gameFrame;
    frameStep();
    EXPECT_EQ(g.gameFrame, frame + 1);
    g.paused = 1;
    frameStep();
    EXPECT_EQ(g.gameFrame, frame + 1);
}

} // namespace
} // namespace stompwick
