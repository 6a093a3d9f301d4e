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
// What one step of the army works on: its lists, the player's monster
// (whose reach, body and death the units measure themselves against), the
// other monsters, and the pacing.
struct ArmyStep {
    Vehicle* tanks = nullptr;
    Vehicle* slagTanks = nullptr;
    Monster* player = nullptr;
    Target* targets = nullptr;
    float shellSpread = 0;
    int reloadTime = 0;
    int frame = 0;
};
void updateTanks(const ArmyStep& step);

// One step of the slag tank list: wrecks fall, glide, burn, burst and vanish.
void updateSlagTanks(Vehicle* slagTanks);

} // namespace stompwick
