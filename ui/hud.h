// The in-game overlay: energy bars, score and the pause word.
#pragma once

#include <span>

#include "render/frame_view.h"

namespace stompwick {

// Draws the HUD in the overlay space (camera at (0, 0, 9) looking at the
// origin, 60 degrees, aspect 1): the player's energy bar with "energy:",
// "score: N", a named bar for every other monster on the plane, and
// "<p>aused" while paused. The bars are filled at every detail level.
void drawHud(std::span<const MonsterRecord> monsters, float energy, int score, int paused);

// The colour of an energy bar: grassGreen above 33, brown above 10, red
// for 10 or less.
const float* energyColour(float energy);

} // namespace stompwick
