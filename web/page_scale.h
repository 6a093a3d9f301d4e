// The canvas's backing store at a scale the page's pictures can afford
// (platform/resolution_governor.h decides it): the page's loop reports
// each picture, and the canvas's size is multiplied by the scale.
#pragma once

#include "platform/frame_clock.h"

namespace stompwick {

// The interval the page means to draw at (the pace's picture period).
void pictureScaleTarget(Micros period);
// A picture was drawn at the animation frame of `frameMs` (the browser's
// time stamp), its drawing taking `drawMs` of the CPU.
void pictureDrawn(double frameMs, double drawMs);
// The backing store's share of the canvas's CSS size times the device
// pixel ratio.
double pictureScale();

} // namespace stompwick
