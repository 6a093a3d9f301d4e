// Plane data files and the level reset.
#pragma once

#include "game/game_state.h"
#include "game/trees.h"

namespace stompwick {

// Lays out a new level for the player's monster's current type.
void levelReset();

// Reads DATA/road.data into the road table (reverse file order, then the
// end mark of kind 10). Part of start-up.
void readRoadTable();

// Allocates a Tree copied from the template, with type, position and height
// set, and links it right after the tree list's head. Returns null (and
// links nothing) if it could not be allocated or the tree table would
// overflow.
Tree* addTree(const Tree& templateTree, int type, float x, float z);

// The monster set up for its type (the caller stores it back).
Monster setPlayConditions(Monster monster);

} // namespace stompwick
