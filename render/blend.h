// Pictures between the game's steps. The game thinks 20 times a second; a
// window that draws faster shows the world part of the way from where it
// was before the last step to where it is after it: blend(before, after, t),
// a new view made of the two (render/frame_view.h). Neither is changed, and
// the game is not there at all.
//
// Records are matched by their stable id, each kind on its own. One that was
// not there before the step (it appeared), or that moved further than
// anything moves in a step (it wrapped to the other side of the plane), is
// drawn where it is after the step; one that is gone is not drawn.
#pragma once

#include "render/frame_view.h"

namespace stompwick {

// Further than this in one step is a jump, not a movement.
constexpr float kLargestStep = 2.0f;

// The blend of a to b at fraction t (0: a, 1: b).
float blendValue(float a, float b, float t);
// Angles the short way round, in a turn of `full` units; the result lies
// in [0, full).
float blendAngle(float a, float b, float t, float full);
// A Monster's heading in tenths of a degree, rounded to a tenth.
int blendTenths(int a, int b, float t);

// The world at `t` of the way from `before` to `after`. At t 1 or more, or
// when `before` was not built or lies before a level reset that `after`
// follows, it is `after` itself.
FrameView blend(const FrameView& before, const FrameView& after, float t);
// The same into `out` (which may hold an earlier blend: its arrays' storage
// is reused). `out` must be neither `before` nor `after`.
void blend(const FrameView& before, const FrameView& after, float t, FrameView& out);

} // namespace stompwick
