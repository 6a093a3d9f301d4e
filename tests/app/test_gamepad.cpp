// A virtual gamepad (SDL's, no hardware) plugged into a real game of the
// shipped city: the left stick walks and turns, A attacks, unplugging it
// lets go of everything it held.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/frame_driver.h"
#include "platform/frame_pictures.h"
#include "platform/sdl_pads.h"
#include "game/clock.h"
#include "game/game_state.h"
#include "game/random.h"
#include "support/test_support.h"
#include "backends/offscreen.h"
#include "support/virtual_pad.h"

namespace stompwick {
namespace {

using testing::VirtualPad;

struct GamepadGame : ::testing::Test {
    OffscreenContext context{64, 64};
    testing::TempDir cwd;
    testing::ScopedCwd inCwd{cwd.path()};
    testing::ScopedEnv dataDir{"STOMPWICKDATADIR", testing::sourceDir() + "/stompwick.data/"};
    testing::ReportCapture quiet; // a crowded plane's full tables
    Gamepads pads;

    void SetUp() override
    {
        testing::freshGame();
        setStartupSeedOverride(true, 5);
        surfaceResized(64, 64);
        surfaceReady(framePictures());
        pointerMoved(32, 32); // the middle: the pointer does not steer
        ASSERT_TRUE(pads.start());
    }
    void TearDown() override
    {
        pads.stop();
        setStartupSeedOverride(false);
        resetGameState();
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            pads.poll();
            frameStep();
        }
    }
};

TEST_F(GamepadGame, TheVirtualPadStartsWalksTurnsAndAttacks)
{
    VirtualPad pad;
    ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
    frames(2);
    ASSERT_EQ(pads.connected(), 1) << "the plugged pad was not taken as a game controller";

    GameState& g = gameState();
    pad.button(SDL_CONTROLLER_BUTTON_X, true); // Techs
    frames(2);
    pad.button(SDL_CONTROLLER_BUTTON_X, false);
    frames(1);
    ASSERT_EQ(g.playing, 1);
    ASSERT_EQ(g.player.type, MonsterType::techs);

    // Forward on the left stick: the world moves under the monster.
    const float x0 = g.planeOriginX, z0 = g.planeOriginZ;
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -30000);
    frames(20);
    EXPECT_NE(g.planeOriginX * 1000 + g.planeOriginZ, x0 * 1000 + z0) << "the stick did not walk";
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);

    // Left on the stick turns; inside the dead zone it does not.
    frames(1);
    int heading = g.player.heading;
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -3000);
    frames(5);
    EXPECT_EQ(g.player.heading, heading) << "a slight push turned";
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    frames(5);
    EXPECT_NE(g.player.heading, heading) << "the stick did not turn";
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);

    // A held attacks at every step; let go, the attack stops.
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    frames(10);
    EXPECT_EQ(g.player.attacking, 1);
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    frames(2);
    EXPECT_EQ(g.player.attacking, 0);

    // Unplugged while holding the trigger and the stick: nothing stays held.
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -30000);
    frames(3);
    EXPECT_EQ(g.player.attacking, 1);
    pad.unplug();
    frames(3);
    EXPECT_EQ(pads.connected(), 0);
    EXPECT_TRUE(g.padHeld.empty());
    EXPECT_EQ(g.player.attacking, 0);
}

} // namespace
} // namespace stompwick
