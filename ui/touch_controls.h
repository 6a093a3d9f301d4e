// The touch controls over a game (game/touch.h lays them out), drawn in
// the overlay space like the HUD: translucent in the game's palette, a
// held control lit, the stick's knob under its finger.
#pragma once

#include "game/touch.h"

namespace stompwick {

void drawTouchControls(const TouchPicture& picture);

} // namespace stompwick
