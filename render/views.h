// The camera set-ups of the four views and the placement of a monster.
#pragma once

#include "render/frame_view.h"

namespace stompwick {

// How far the drawing surface reaches past a centred square of its shorter
// side: wide > 1 for a landscape surface, tall > 1 for a portrait one, both
// 1 for a square. Every view keeps what it shows across the shorter side and
// sees more along the longer one, so nothing is ever stretched.
struct SurfaceShape {
    float wide = 1.0f;
    float tall = 1.0f;
    float aspect() const { return wide / tall; }
};
SurfaceShape surfaceShape(int width, int height);
// The shape of the current viewport.
SurfaceShape viewportShape();

// Loads a perspective that shows `fovyAtSquare` degrees across the shorter
// side of the current viewport, the wider angle along the longer one.
void shapedPerspective(double fovyAtSquare, double zNear, double zFar);

// The overlays' camera looks at the plane z = 0 from 9 units away through 60
// degrees: the half side of the square every screen is laid out in.
constexpr float kOverlayHalfSide = 5.196152f; // 9 tan(30 degrees)
// How far the top-left corner of the surface lies from the top-left corner
// of the overlays' square, in overlay units (x <= 0, y >= 0); the top-right
// corner is at (-x, y).
struct OverlayCorner {
    float x = 0.0f;
    float y = 0.0f;
};
OverlayCorner overlayCornerShift();

// Each loads its projection and leaves the model-view matrix with the
// camera of the view applied; the angles in the result (frameCamera) are
// still to be applied.
FrameCamera setMonsterView(const FrameView& v);
FrameCamera setArmyView(const FrameView& v);
FrameCamera setMapView(const FrameView& v);
FrameCamera setOverview(const FrameView& v);
// The set-up of the view's shown view, then the camera's own elevation and
// azimuth turned in, as every frame sets its camera.
FrameCamera setUpViewCamera(const FrameView& v);

// Places and draws one monster of `v` at (x, z); isOther is 1 for another
// monster, 0 for the player's own.
void drawMonster(const FrameView& v, float x, Monster monster, float z, int isOther, ViewCode view);

} // namespace stompwick
