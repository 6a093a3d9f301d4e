// The fixed objects of the plane: distances, fountains, falling pylons and
// the collapse of destroyed trees and buildings.
#pragma once

#include "game/game_state.h"

namespace stompwick {

// One step of the tree list. `christmas` is the game's 25 December flag.
void updateTrees(Tree* trees, int christmas);

} // namespace stompwick
