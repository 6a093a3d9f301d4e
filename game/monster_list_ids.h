// Ids of the display lists that make up the monster models, 0 until built.
#pragma once

namespace stompwick {

struct MonsterListIds {
};

} // namespace stompwick
