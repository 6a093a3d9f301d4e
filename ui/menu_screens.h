// The in-game screens (game/menu.h) as draw-list content: the page the
// game laid out, in the overlays' square, in the game's font and palette.
#pragma once

#include "game/menu.h"
#include "game/records.h"

namespace stompwick {

// Draws a page: over a panel that covers the square when `backdrop` is
// set, each shown item as a filled box (the focused one lit), sliders as
// ten steps, then the texts.
void drawMenuPage(const MenuPage& page, DetailLevel detail, bool backdrop);

} // namespace stompwick
