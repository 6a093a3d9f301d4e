// Which way the listener faces: the way the camera of the last drawn view
// looks, turned into the plane. The player's monster, and so the listener,
// stands at the origin.
#pragma once

#include "game/game_state.h"

namespace stompwick::audio {

// The unit vector in the plane (x, z) that the picture shows to the right.
struct PlaneVector {
    float x = 1.0f;
    float z = 0.0f;
};
PlaneVector listenerRight(const GameState& g);

} // namespace stompwick::audio
