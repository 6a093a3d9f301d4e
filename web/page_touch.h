// The page's touches (web/page_touch.cpp), as the page's own sizing sees
// them.
#pragma once

namespace stompwick {

// The drawing buffer now has `percent` / 100 of its pixels per CSS pixel
// (the device's ratio times the picture's scale): the touch controls keep
// their size under a finger when the scale steps.
void touchSurfaceScaled(int percent);

} // namespace stompwick
