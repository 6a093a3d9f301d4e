// The renderer's own pseudo-random numbers, for what only shows: the beams'
// flicker. Drawing never draws on the game's sequence, or the detail level
// (which decides how many numbers a beam takes) would change the game.
#pragma once

#include <cstdint>


namespace stompwick {

// Restarts the sequence from the game's seed whenever the view shows a
// level reset (or a seed) the renderer has not seen yet, so that the
// pictures of a replay repeat. The frame calls it before it draws.
void followLevelReset(std::uint32_t seed, int levelResets);

// Restarts the sequence from `seed`, for tools that draw without a frame.
void seedDrawRandom(std::uint32_t seed);

// A value uniform in [low, high], one of 2001 steps.
float drawUniform(float low, float high);

} // namespace stompwick
