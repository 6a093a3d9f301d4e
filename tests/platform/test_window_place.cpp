// Where the desktop window opens: a kept place is held to the screen, so
// sizes the settings accept but no screen has (X wraps them at 65536) never
// reach the window.
#include <gtest/gtest.h>

#include "platform/window_place.h"

namespace stompwick {
namespace {

std::string text(const WindowPlace& p)
{
    return std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(p.width) + "x" +
           std::to_string(p.height);
}

TEST(WindowPlace, AKeptPlaceIsHeldToTheScreen)
{
    const WindowPlace screen{0, 0, 1920, 1080};
    struct Case {
        WindowPlace kept;
        WindowPlace placed;
    };
    const Case cases[] = {
        {{100, 50, 800, 600}, {100, 50, 800, 600}},          // on the screen: as kept
        {{0, 0, 100000, 100000}, {0, 0, 1920, 1080}},        // the settings' largest
        {{0, 0, 65536 + 300, 400}, {0, 0, 1920, 400}},       // would wrap to 300 wide
        {{1800, 1000, 800, 600}, {1120, 480, 800, 600}},     // hanging off: moved on
        {{-100000, -100000, 800, 600}, {0, 0, 800, 600}},
        {{100000, 100000, 456, 353}, {1464, 727, 456, 353}},
        {{10, 10, 1, 1}, {10, 10, 64, 41}},                  // the least the window takes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(keptWindowPlace(c.kept, screen, 64, 41)), text(c.placed)) << "kept " << text(c.kept);
    }
    // A second screen to the right, and one smaller than the least size.
    EXPECT_EQ(text(keptWindowPlace({1900, 10, 3000, 500}, {1920, 0, 1280, 1024}, 64, 41)), "1920,10 1280x500");
    EXPECT_EQ(text(keptWindowPlace({5, 5, 400, 300}, {0, 0, 50, 30}, 64, 41)), "0,0 50x30");
}

TEST(WindowPlace, TheFirstWindowTakesTwoThirdsOfTheScreenInTheGamesShape)
{
    EXPECT_EQ(text(firstWindowPlace({0, 0, 1920, 1080})), "495,180 930x720");
    // Wider than the screen at two thirds of its height: nine tenths wide.
    EXPECT_EQ(text(firstWindowPlace({0, 0, 800, 1200})), "40,321 720x557");
    // A screen smaller than the window: the fixed place.
    EXPECT_EQ(text(firstWindowPlace({0, 0, 400, 300})), text(kDefaultWindow));
}

} // namespace
} // namespace stompwick
