// The monsters apart from their steering: arrivals of computer-driven
// monsters, their walk and attack, the three attacks, the death sequence and
// the vapour puffs every monster carries.
#pragma once

#include "game/game_state.h"

namespace stompwick {

// Brings one computer-driven monster onto the plane unless three are there.
void addMonster();

// One step of every Target: walk, attack, puffs, energy and death.
void updateTargets();

// One frame of a beam fired from (x, z) by `attacker`, aimed by its heading
// and tilt. `treeTable` holds `treeCount` pointers to live Trees.
void updateBeam(Monster* player, Target* targets, float x, float z, Vehicle* tanks,
                Tree* const* treeTable, int treeCount, Monster* attacker);

// Techs' shot and The Vapour's fire: one projectile on odd frames only.
void techsShoot(float x, float z, int heading, int tilt, int frame, Monster* owner);
void vapourDrop(float x, float z, int frame, Monster* owner);

// One step of a death; (x, z) is the monster's position, (0, 0) for the
// player's monster.
void killMonster(float x, float z, Monster& monster);

// One step of the 45 puffs. A frozen (dead) monster keeps their offsets.
void updatePuffs(Monster& monster, int frozen);

// How often a puff looks for a free place before it keeps its old one.
constexpr int kPuffPlacementTries = 20;

// True when an object at `bearing` lies ahead of a monster moving along
// `direction` (radians), within `limit`.
bool isAhead(float direction, float bearing, float limit);

// Bearing of (px, pz) seen from (x, z): atan2 of the offset plus pi, in
// [0, 2 pi).
float bearingFrom(float x, float z, float px, float pz);

// Walking rules shared by the player's monster and the Targets: how near an
// object must be, and how nearly ahead, to stand in the way.
struct BlockLimits {
    float nearDistance;
    float angleLimit;
};
BlockLimits blockLimits(int type);

// Flutter flies over everything but tall objects and standing pylons.
bool treeBlocksFlyer(const Tree& tree);

// A vehicle at the height of the monster's body; heroes and MechaGs stand
// in the way at any height.
bool vehicleAtBodyHeight(const Vehicle& v, const Monster& m);

// Energy regained in a frame while alive (capped at 100), and the legs'
// sway from the walk counter.
void regainEnergy(Monster& m);

} // namespace stompwick
