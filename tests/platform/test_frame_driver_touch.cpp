// The core's touch calls: a platform's fingers become the game's touch
// inputs at the next step (their meaning is tests/game/test_touch.cpp's),
// and a finger's id that no recording could hold never reaches the game.
#include <gtest/gtest.h>

#include "backends/offscreen.h"
#include "game/clock.h"
#include "game/game_state.h"
#include "game/touch.h"
#include "platform/frame_driver.h"
#include "platform/frame_pictures.h"
#include "support/test_support.h"

namespace stompwick {
namespace {

struct TouchDriver : ::testing::Test {
    OffscreenContext context{64, 64};
    testing::TempDir cwd;
    testing::ScopedCwd inCwd{cwd.path()};
    testing::ScopedEnv dataDir{"STOMPWICKDATADIR", cwd.path()};
    Seconds clock = 1000;

    void SetUp() override
    {
        testing::freshGame();
        setClockSource([this] { return clock; });
        testing::ReportCapture quiet; // the empty plane's missing files
        surfaceResized(640, 480);
        surfaceReady(framePictures());
    }
    void TearDown() override
    {
        setClockSource({});
        resetGameState();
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
