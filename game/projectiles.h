// Projectiles, explosions, the fire table, the vehicle hit box and scoring.
#pragma once

#include "game/game_state.h"

namespace stompwick {

// Score codes beyond the vehicle types.
constexpr int kScoreBeamOnPlayer = 75;
constexpr int kScoreBuilding = 99;
constexpr int kScoreMechaG = 100;
constexpr int kScoreHero = 101;
constexpr int kScoreHunter = 102;

// A new projectile right after the head of the projectile list. A spread
// other than 0 scatters each velocity component by at most 5 / spread.
void addProjectile(float x, float y, float z, ProjectileKind kind, float vx, float vy, float vz,
                   float spread, Monster* owner);

// A new explosion right after the head of the explosion list; y is never
// below the ground.
void addExplosion(float x, float y, float z, Monster* owner);

// One step of the projectile list; rebuilds the fire table.
void updateProjectiles();

// One step of the explosion list: damage to the tank list in the fourth step.
void updateExplosions(Explosion* explosions, Vehicle* tanks);

// True when (x, y, z) lies strictly inside the vehicle's hit box.
bool tankHit(const Vehicle* vehicle, float x, float y, float z);

// Counts a kill and credits the owner (if any) with the code's points.
void addScore(int code, Monster* owner);

// The score code of a struck or destroyed vehicle of that type; -1 for a
// value that is no type.
int vehicleScoreCode(VehicleType vehicleType);

} // namespace stompwick
