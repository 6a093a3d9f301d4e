// The ui's part of every frame: the HUD, the screens of the attract mode
// and the font, handed to the renderer through its overlay seam.
#pragma once

#include <string>

#include "render/overlays.h"

namespace stompwick {

// One for the process; install it with setFrameOverlays(&uiOverlays()).
FrameOverlays& uiOverlays();

// A line the platform has for the finished game's summary (the score
// service's "world rank N of M"); "" for none. Only drawn: the game never
// sees it, so it changes no checksum.
void setSummaryNote(const std::string& note);

} // namespace stompwick
