// The fixed objects of the plane: distances, fountains, falling pylons and
// the collapse of destroyed trees and buildings.
#pragma once

#include "game/game_state.h"

namespace stompwick {

// One step of the tree list. `christmas` is the game's 25 December flag.
void updateTrees(Tree* trees, int christmas);

// True while the tree list may take another record without the tree table
// overflowing. Every creator of Trees asks before linking one. A full list
// is reported once, however many objects are then left out.
bool treeListHasRoom();

// Lets the next full tree list be reported (a new level).
void reportFullTreeListAgain();

} // namespace stompwick
