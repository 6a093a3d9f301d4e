// The renderer's catalogue of meshes recorded at start-up. The game knows
// nothing of it: the ids live here, 0 until built.
#pragma once

#include "render/display_list_ids.h"
#include "render/monster_list_ids.h"

namespace stompwick {

struct Catalogue {
    DisplayListIds lists;
    MonsterListIds monsterLists;
    unsigned fontBase = 0;  // first of the 256 glyph meshes
};

Catalogue& catalogue();

} // namespace stompwick
