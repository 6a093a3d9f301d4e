// The game's icon: Googelon, whole, drawn from the game's
// own model on a transparent background.
#pragma once

#include <string>

namespace stompwick {

// The sizes of the icon files, in pixels (square).
constexpr int kIconSizes[] = {48, 64, 128, 256};

// Writes stompwick_SIZE.png for every size into DIR (created if needed).
bool writeIcons(const std::string& dir);

} // namespace stompwick
