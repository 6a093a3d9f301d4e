/*
 * Integer arithmetic on rectangles: one function scales the default shape to the screen, the other
 * clamps a remembered rectangle into it.
 */
#include "platform/window_place.h"

#include <algorithm>

namespace stompwick {

WindowPlace firstWindowPlace(const WindowPlace& screen)
{
    const WindowPlace& d = kDefaultWindow;
    if (screen.width < d.width || screen.height < d.height) {
        return d;
    }
    // On 1920 x 1080 this gives 720 high and 720 * 456 / 353 = 930 wide.
    int height = screen.height * 2 / 3;
    int width = height * d.width / d.height;
    if (width > screen.width) {
        width = screen.width * 9 / 10;
        height = width * d.height / d.width;
    }
    return {screen.x + (screen.width - width) / 2, screen.y + (screen.height - height) / 2, std::max(width, d.width),
            std::max(height, d.height)};
}

WindowPlace keptWindowPlace(const WindowPlace& kept, const WindowPlace& screen, int leastWidth, int leastHeight)
{
    if (screen.width <= 0 || screen.height <= 0) {
        return {kept.x, kept.y, std::max(kept.width, leastWidth), std::max(kept.height, leastHeight)};
    }
    WindowPlace p;
    // Size comes first because the position limits use it. The inner min keeps clamp's lower bound
    // from exceeding its upper one on a small screen.
    p.width = std::clamp(kept.width, std::min(leastWidth, screen.width), screen.width);
    p.height = std::clamp(kept.height, std::min(leastHeight, screen.height), screen.height);
    p.x = std::clamp(kept.x, screen.x, screen.x + screen.width - p.width);
    p.y = std::clamp(kept.y, screen.y, screen.y + screen.height - p.height);
    return p;
}

} // namespace stompwick
