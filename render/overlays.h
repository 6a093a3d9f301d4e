// The seam between the frame and what the layer above draws over it: the
// HUD and the screens, and the font they write with. The renderer does not
// know them; the application installs them at start-up, and without them
// the frame is the scene alone and the catalogue has no font.
#pragma once

#include "render/frame_view.h"

namespace stompwick {

class FrameOverlays {
public:
    virtual ~FrameOverlays() = default;
    // Compiles the font's lists. The catalogue calls it last, with the GL
    // context current.
    virtual void buildFont() = 0;
    // Draws over the finished scene, in the overlay space (camera at
    // (0, 0, 9) looking at the origin, 60 degrees, aspect 1) with the line
    // width of the overlays set. What they show is the view's alone.
    virtual void draw(const FrameView& view) = 0;
};

// The installed overlays stay in use until replaced; nullptr removes them.
// The object must outlive its installation.
void setFrameOverlays(FrameOverlays* overlays);
FrameOverlays* frameOverlays();

} // namespace stompwick
