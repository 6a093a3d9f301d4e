// The army on the plane: vehicles with their shadows and beam weapons, the
// wrecks, projectiles with the fires and the scorch trail, the blasts, and
// the beams that Googelon and Flutter breathe.
//
// Each kind comes as the view's records (render/frame_view.h), in the game's
// list order. Nothing here reads the game, and of the renderer's own state
// only two things change: dlShell is recompiled every frame
// by drawProjectiles, and drawExplosions lends the palette's yellow a
// per-blast alpha at High detail (and hands the entry back unchanged).
// Routines that change the line width, shade model, culling or blending put
// them back before they return.
#pragma once

#include <span>

#include "render/frame_view.h"

namespace stompwick {

// Every vehicle, its shadow at Medium and High detail and its beam while it
// fires. Vehicles beyond 8 units on either axis are skipped except in the
// Map view. The beam goes to the nearest monster: the nearest other one, or
// the player's own if that is strictly nearer. Beams are as wide as the
// viewport (the picture's own, in pixels) asks.
void drawTanks(std::span<const VehicleRecord> vehicles, int gameFrame, const Monster& player,
               std::span<const MonsterRecord> monsters, DetailLevel detail, ViewCode view, int viewportWidth);

// Every wreck, shaped by its age (its `reload`).
void drawSlagTanks(std::span<const VehicleRecord> wrecks, int gameFrame, DetailLevel detail);

// The monster a beam points at: where it stands and its body's top and
// bottom.
struct BeamTarget {
    float x = 0, z = 0;
    float top = 0, bottom = 0;
    int dead = 0;
};

// A shot of a beam weapon: the gun's place, the unit's type (its glow) and
// the jitter of its aim.
struct MaserShot {
    float x = 0, y = 0, z = 0;
    VehicleType type = VehicleType::maser;
    float jitterX = 0, jitterY = 0, jitterZ = 0;
};

// The beam of a maser, MechaG or hunter: a white core and a coloured glow
// from the gun to the middle of the monster's body, shaken by the jitter.
// Widths follow the viewport's width and are doubled in the Monster and
// Army views.
void drawMaser(const MaserShot& shot, const BeamTarget& target, int viewportWidth, ViewCode view, DetailLevel detail);

// The beam of a hero of variant 1: two crossed tapering quads from beside
// the hero (on the line from the player's monster) to the target's middle,
// fading from the colour to white.
void drawHeroBeam(float targetX, float targetZ, float x, float y, float z, const float* colour,
                  float targetTop, float targetBottom);

// Vehicle models, each at the current matrix (the caller has placed it).
void drawHelo(int rotorAngle, int slag);
void drawBomber(int propellerAngle);
void drawFighter();
// The three big fighters are built part by part: each part turns into a
// charred, dented box once the hit points reach its limit.
void drawHunter(int hitPoints);
void drawMechaG(int hitPoints, int gameFrame, DetailLevel detail);
void drawHero(int variant, int hitPoints, int steps, int firing, int wreckAge, DetailLevel detail);

// The projectiles (shells spin; on Christmas Day the white ones are
// presents), their shadows at Medium and High, the fires of the fire table
// and the scorch trail of a burning run.
void drawProjectiles(std::span<const ProjectileRecord> projectiles, int gameFrame, std::span<const Fire> fires,
                     int christmas, DetailLevel detail);

// The blasts, growing with their age; translucent and fading at High
// detail, coarse and on every other frame of their life at Low.
void drawExplosions(std::span<const BlastRecord> blasts, DetailLevel detail);

// The mouth beam of a Googelon or Flutter at (x, z): a flickering bundle of
// lines cut off where it would enter the ground, and its trace on the
// ground at Medium and High. Heading and tilt in tenths of a degree.
void drawMonsterBeam(float x, float z, int heading, int tilt, MonsterType monsterType, DetailLevel detail);

} // namespace stompwick
