// The ui's part of every frame: the HUD, the screens of the attract mode
// and the font, handed to the renderer through its overlay seam.
#pragma once

#include <string>

#include "game/menu.h"
#include "render/overlays.h"

namespace stompwick {

// One for the process; install it with setFrameOverlays(&uiOverlays()).
FrameOverlays& uiOverlays();

// A line the platform has for the finished game's summary (the score
// service's "world rank N of M"); "" for none. Only drawn: the game never
// sees it, so it changes no checksum.
void setSummaryNote(const std::string& note);

// A line of the platform's own over every screen for `seconds` (where a
// screenshot went, or why it failed); "" takes it away. Only drawn, like
// the summary's note: nothing of the game's sees it or records it.
void setPlatformNote(const std::string& text, double seconds);
// The note as it is laid out: one line near the bottom of the overlays'
// square, made smaller when it would not fit across it.
MenuPage platformNotePage(const std::string& text);

} // namespace stompwick
