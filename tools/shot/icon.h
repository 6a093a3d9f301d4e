// The game's icon: Googelon, whole, drawn from the game's
// own model on a transparent background.
#pragma once

#include <string>

namespace stompwick {

// The sizes of the icon files, in pixels (square): the desktop's, and
// 192 and 512 for the page's web app manifest.
constexpr int kIconSizes[] = {48, 64, 128, 192, 256, 512};

// Writes stompwick_SIZE.png for every size into DIR (created if needed).
bool writeIcons(const std::string& dir);

} // namespace stompwick
