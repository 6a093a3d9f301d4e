// Vehicle creation, the path test and the per-frame vehicle table.
#pragma once

#include "game/game_state.h"

namespace stompwick {

// type -1 asks for a random type (x and z are then ignored); otherwise an
// explicit vehicle of that type at (x, z).
void addNewTank(Target* targets, float x, float z, int type, Vehicle* tanks,
                Tree* trees, int gameFrame, int reloadTime, Monster* playerMonster);

// 1 if the way of a vehicle at that distance and heading from its monster
// (and at that height) is obstructed, else 0.
int pathBlocked(const Vehicle* vehicle, float distance, float heading, float y);

// Rebuilds the vehicle table from the tank list, then the slag tank list.
void buildVehicleTable();

} // namespace stompwick
