// Where a desktop window opens: the first time at two thirds of the
// screen's height in the game's shape, and after that where it was kept,
// held to the screen it is on. The settings accept places and sizes far
// beyond any screen (X wraps sizes at 65536), so a kept place is never
// taken as it stands.
#pragma once

namespace stompwick {

struct WindowPlace {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const WindowPlace&) const = default;
};

// The game's window: 456 x 353 at 149, 224 when nothing else is known.
constexpr WindowPlace kDefaultWindow{149, 224, 456, 353};

// The first window on a screen whose work area is `screen`.
WindowPlace firstWindowPlace(const WindowPlace& screen);

// A kept place on `screen`: no larger than the screen and no smaller than
// `least` (each side), moved so that all of it lies on the screen.
WindowPlace keptWindowPlace(const WindowPlace& kept, const WindowPlace& screen, int leastWidth, int leastHeight);

} // namespace stompwick
