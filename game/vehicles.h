// The army's behaviour: units in the tank list and wrecks in the slag tank
// list, one step per frame.
#pragma once

#include "game/game_state.h"

namespace stompwick {

// One step of the tank list: every unit picks its nearest monster, turns,
// closes in, fights, hurts a monster it touches and dies. Destroyed MechaGs,
// hunters, heroes, bombers, fighters and melted units go to the head of the
// slag tank list. `reach`, `top` and `bottom` are the player's monster's
// body; `frame` is the game frame.
void updateTanks(Vehicle* tanks, float reach, float top, float bottom, int playerDead,
                 int playerType, Vehicle* slagTanks, float shellSpread, int reloadTime, int frame,
                 Monster* player, Target* targets);

// One step of the slag tank list: wrecks fall, glide, burn, burst and vanish.
void updateSlagTanks(Vehicle* slagTanks);

} // namespace stompwick
