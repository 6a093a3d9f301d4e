// The simulation entry points that the frame driver calls each frame.
#pragma once

#include "game/game_state.h"

namespace stompwick {

// One step of the whole world.
void doUpdate();

// Drives a monster that no player controls: `monster` is a copy of the
// record `out`, which receives the changed monster. Returns `out`.
Monster& autopilot(Monster& out, float x, float z, Monster monster);

} // namespace stompwick
