// The ui's part of every frame: the HUD, the screens of the attract mode
// and the font, handed to the renderer through its overlay seam.
#pragma once

#include "render/overlays.h"

namespace stompwick {

// One for the process; install it with setFrameOverlays(&uiOverlays()).
FrameOverlays& uiOverlays();

} // namespace stompwick
