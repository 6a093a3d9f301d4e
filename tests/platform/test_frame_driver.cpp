#include <gtest/gtest.h>

#include "platform/focus_rules.h"
#include "platform/frame_driver.h"
#include "platform/frame_pictures.h"
#include "game/clock.h"
#include "game/game_state.h"
#include "game/level.h"
#include "game/menu.h"
#include "game/touch.h"
#include "render/record.h"
#include "support/test_support.h"
#include "backends/offscreen.h"


namespace stompwick {
namespace {

// A started game on an empty plane, with a clock the test sets.
struct DriverFixture : ::testing::Test {
    OffscreenContext context{64, 64};
    testing::TempDir cwd;
    testing::ScopedCwd inCwd{cwd.path()};
    testing::ScopedEnv dataDir{"STOMPWICKDATADIR", cwd.path()};
    Seconds clock = 1000;
    int width = 64;
    int height = 64;

    void SetUp() override
    {
        testing::freshGame();
        setClockSource([this] { return clock; });
        testing::ReportCapture quiet; // the empty plane's missing files
        surfaceResized(width, height);
        surfaceReady(framePictures());
    }
    void TearDown() override
    {
        setClockSource({});
        resetGameState();
    }
    void startTechs()
    {
        testing::ReportCapture quiet;
        keyPressed('7');
        applyQueuedInputs();
    }
};

// The keys' meanings are the game's (tests/game/test_input.cpp); the
// driver only queues them, and the frame applies them first.
TEST_F(DriverFixture, KeysActAtTheNextFrameAndDetailReachesTheRecorder)
{
    GameState& g = gameState();
    startTechs();
    pointerMoved(32, 32); // the middle: no steering
    frameStep();
    ASSERT_EQ(g.playing, 1);
    g.player.heading = 1000;
    keyPressed(kKeyLeft);
    EXPECT_EQ(g.player.heading, 1000);
    frameStep();
    EXPECT_EQ(g.player.heading, 1017);

    detailChosen(detailValue(DetailLevel::vector));
    EXPECT_EQ(g.detail, DetailLevel::medium);
    frameStep();
    EXPECT_EQ(g.detail, DetailLevel::vector);
    EXPECT_EQ(rc::currentPolygonMode(), rc::kLine);
    detailChosen(detailValue(DetailLevel::high));
    frameStep();
    EXPECT_EQ(rc::currentPolygonMode(), rc::kFill);
}

TEST_F(DriverFixture, FrameStepNormalisesHeadingAndTilt)
{
    GameState& g = gameState();
    startTechs();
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
        g.player.heading = 1800;
        const int energyWalkSteps = g.player.walkCounter;
        pointerMoved(c.x, c.y);
        frameStep();
        EXPECT_EQ(g.player.heading != 1800, c.turns) << c.x << "," << c.y;
        EXPECT_EQ(g.player.walkCounter != energyWalkSteps, c.turns || c.walks) << c.x << "," << c.y;
    }
}

TEST_F(DriverFixture, EscapeEndsTheProgramAtTheNextFrame)
{
    keyPressed(kKeyEscape);
    EXPECT_FALSE(gameState().quitRequested);
    const int frame = gameState().gameFrame;
    EXPECT_TRUE(frameStep().quit);
    EXPECT_EQ(gameState().gameFrame, frame) << "the quitting frame was simulated";
    // The session stays ended: a platform that steps again hears it again.
    EXPECT_TRUE(gameStep().quit);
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


// Leaving the window or the page: a running game pauses once, however
// many ways the platform hears of one loss, and a screen the platform
// asked for itself in that step stays rather than Pause over it.
TEST_F(DriverFixture, LeavingPausesARunningGameOnceAndKeepsAScreenThePlatformAsked)
{
    GameState& g = gameState();
    settingChosen(Setting::inGameScreens, 1);
    keyPressed('6');
    frameStep();
    frameStep();
    ASSERT_TRUE(currentOutputs().gameRunning);

    FocusRules rules;
    rules.stepped(currentOutputs());
    rules.focusChanged(true); // not away yet: nothing
    rules.focusChanged(false);
    rules.focusChanged(false); // a blur and a hidden tab
    frameStep();
    ASSERT_TRUE(menuOpen(g));
    EXPECT_EQ(menuScreen(g), Screen::pause);
    rules.stepped(currentOutputs());
    rules.focusChanged(true);

    // Back in the game: the platform's menu opened Options in this step,
    // then the focus went to its popup.
    keyPressed(kKeyEscape);
    keyReleased(kKeyEscape);
    frameStep();
    ASSERT_FALSE(menuOpen(g));
    rules.stepped(currentOutputs());
    settingChosen(Setting::screen, 1);
    rules.screenAsked();
    rules.focusChanged(false);
    frameStep();
    ASSERT_TRUE(menuOpen(g));
    EXPECT_EQ(menuScreen(g), Screen::options);

    // With the setting off, leaving pauses nothing.
    rules.focusChanged(true);
    for (int i = 0; i < 4 && menuOpen(g); ++i) { // Options, then Pause
        keyPressed(kKeyEscape);
        keyReleased(kKeyEscape);
        frameStep();
    }
    settingChosen(Setting::pauseOnFocusLoss, 0);
    frameStep();
    ASSERT_FALSE(menuOpen(g));
    rules.stepped(currentOutputs());
    rules.focusChanged(false);
    frameStep();
    EXPECT_FALSE(menuOpen(g));
}

// The core's touch calls, on a surface a finger can move on: a platform's
// fingers become the game's touch inputs at the next step (their meaning
// is tests/game/test_touch.cpp's), and a finger's id that no recording
// could hold never reaches the game.
struct TouchDriver : DriverFixture {
    TouchDriver()
    {
        width = 640;
        height = 480;
    }
};

TEST_F(TouchDriver, FingersReachTheGameAtTheNextStep)
{
    GameState& g = gameState();
    touchBegan(3, 100, 200);
    EXPECT_TRUE(g.touch.fingers.empty()); // only queued
    testing::ReportCapture quiet;
    frameStep();
    ASSERT_EQ(g.touch.fingers.size(), 1u);
    EXPECT_EQ(g.touch.fingers[0].id, 3);
    EXPECT_TRUE(touchControlsShown(g)); // the first touch shows them
    touchMovedTo(3, 110, 190);
    frameStep();
    EXPECT_EQ(g.touch.fingers[0].x, 110);
    EXPECT_EQ(g.touch.fingers[0].y, 190);
    // Ids past what a recording reads are dropped, not recorded.
    touchBegan(-1, 5, 5);
    touchBegan(kMaxTouchId + 1, 5, 5);
    touchEnded(-1);
    frameStep();
    EXPECT_EQ(g.touch.fingers.size(), 1u);
    touchEnded(3);
    frameStep();
    EXPECT_TRUE(g.touch.fingers.empty());
}

} // namespace
} // namespace stompwick
