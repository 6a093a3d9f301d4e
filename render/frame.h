// The frame: camera of the view, the scene's passes and the overlays, all
// drawn from one FrameView and nothing else.
#pragma once

#include "render/frame_view.h"
#include "render/views.h"

namespace stompwick {

// Records the frame into a fresh draw list (rc::currentList()) and has the
// installed backend draw it: the colour buffer cleared (and the depth buffer
// unless at Vector detail), then the frame.
void drawFrame(const FrameView& view);
// The same recorded after whatever the current list holds, and not drawn.
void recordFrame(const FrameView& view);
// The frame without its clear.
void renderFrame(const FrameView& view);

// The width of the overlays' lines in a viewport of width x height: they
// keep it relative to the shorter side, as the overlays keep their size.
float overlayLineWidth(int width, int height, DetailLevel detail);

} // namespace stompwick
