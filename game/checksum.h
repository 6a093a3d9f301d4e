// A digest of the whole simulated state, taken once per frame. Two runs from
// the same seed and the same input must give the same sequence; the first
// frame where they differ is where a replay went wrong.
#pragma once

#include <cstdint>

#include "game/game_state.h"

namespace stompwick {

// Positions, energies, scores, counters, every list's contents (pointers as
// list positions), the per-frame tables and the generator's state.
std::uint64_t stateChecksum();

// The same without the view and its camera angles, which only say where the
// picture is seen from: runs that differ in nothing but the view they show
// give the same sequence.
std::uint64_t worldChecksum();

// Counts of what is on the plane, for logs and soak checks.
struct StateCounts {
    int targets = 0;
    int vehicles[kVehicleTypeCount] = {};
    int vehicleTotal = 0;
    int wrecks = 0;
    int projectiles = 0;
    int explosions = 0;
    int fires = 0;
    int trees = 0;
    int intactBuildings = 0;
    // Owners and quarries that point at no living monster: always 0 in a
    // sound game.
    int strayPointers = 0;
};

StateCounts stateCounts();

} // namespace stompwick
