// The frame: camera of the view, the scene's passes and the overlays.
#pragma once

namespace stompwick {

// Clears the colour buffer (and the depth buffer unless at Vector detail),
// then renders the frame.
void drawFrame();
void renderFrame();

} // namespace stompwick
