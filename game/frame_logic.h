// The game half of a frame: everything the frame step does before it draws.
#pragma once

namespace stompwick {

// Folds the stored input into the player's monster, counts the frame, runs
// the autopilot and the simulation, picks the Army view's vehicle and
// normalises angles. Reads the pointer and window fields of the game state.
void simulateFrame();

} // namespace stompwick
