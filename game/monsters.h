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

// Energy an attack costs in every frame it lasts, whoever makes it.
constexpr float kBeamCost = 0.15f; // Googelon's and Flutter's beam
constexpr float kFireCost = 0.1f;  // The Vapour's fire
constexpr float kShotCost = 0.09f; // Techs' shots

// A monster where it stands: the player's monster at the origin (no
// Target) or a Target at its position. The player's monster and the Targets
// walk, attack and regain by the same routines below.
struct MonsterAt {
    Monster& monster;
    Target* target = nullptr;

    float x() const { return target != nullptr ? target->x : 0.0f; }
    float z() const { return target != nullptr ? target->z : 0.0f; }
};

inline MonsterAt playerAt(GameState& g) { return {g.player, nullptr}; }
inline MonsterAt targetAt(Target& t) { return {t.monster, &t}; }

// True when something stands in the way of the monster walking along
// `direction` (radians).
bool stepBlocked(const GameState& g, const MonsterAt& at, float direction);

// One step of a walking monster: it pays `walkCost` and is marked as moved
// even when the way is blocked. True, with the offset in (dx, dz), when it
// moves; false when it does not walk or something is in the way.
bool takeStep(const GameState& g, const MonsterAt& at, float& dx, float& dz);

// One frame of the monster's attack, if it is attacking, and its cost.
void attackStep(GameState& g, const MonsterAt& at);

// The end of the monster's step: energy regained while it lasts (capped at
// 100) with the legs' sway, a step of the death once it is gone, and the
// walk counter advanced if it moved.
void energyStep(const MonsterAt& at);

} // namespace stompwick
