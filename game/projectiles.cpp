/*
 * Moves projectiles and explosions one step at a time and turns their hits into lost energy,
 * felled trees and points. updateProjectiles tests a projectile against the monsters before its
 * move and against the vehicle and tree tables after it; a hit ends the projectile and leaves an
 * explosion. Vehicles lose no hit points there: updateExplosions takes them some steps later,
 * testing the explosion's point against the vehicle list and passing the score to addScore. Both
 * lists are walked from the record after their head. Scatter and fire sizes draw on the game's
 * random sequence, so the number and order of draws matter to a replay.
 */
#include "game/projectiles.h"

#include <cmath>

#include "game/geometry.h"
#include "game/random.h"
#include "game/report.h"
#include "game/sound.h"
#include "game/spatial_index.h"

namespace stompwick {

namespace {

// One of the 2001 steps of the game's uniform draw, -1000..1000.
float randomStep()
{
    // The remainder runs from 0 to 2000, so a draw of 2000 gives 1000 and one of 2001 gives -1000.
    return static_cast<float>(gameRand() % 2001 - 1000);
}

// The widest a vehicle's hit box reaches from its position on x or z.
const float kVehicleReach = widestVehicleHitReach();

// Half-extents of the box around a tree's position that a projectile hits.
constexpr float kTreeReach = 0.25f;
constexpr float kTreeHeightReach = 1.0f;

// dx and dz are offsets from the monster, while y is a height compared with the body's own bottom
// and top. The edges count as inside, unlike those of tankHit.
bool insideBody(float dx, float dz, float y, const Monster& m)
{
    return std::fabs(dx) <= m.reach && std::fabs(dz) <= m.reach && m.bodyBottom <= y &&
           y <= m.bodyTop;
}

void storeFire(GameState& g, const Projectile& p)
{
    Fire& f = g.fireTable[g.fireCount];
    f.x = p.x + randomStep() * 0.15f * 0.001f;
    f.z = p.z + randomStep() * 0.15f * 0.001f;
    // One size whatever the detail: Low draws it smaller.
    f.width = randomStep() * 0.07f * 0.001f + 0.1f;
    f.depth = randomStep() * 0.07f * 0.001f + 0.1f;
    f.height = randomStep() * 0.15f * 0.001f + 0.2f;
    // A step of 600 gives 1.05 and is drawn again. The number of draws so varies from fire to
    // fire, but still follows from the seed.
    do {
        f.glow = randomStep() * 0.25f * 0.001f + 0.9f;
    } while (f.glow > 1.0f);
    // A full table keeps taking fires in its last slot, never past it.
    ++g.fireCount;
    if (g.fireCount >= kFireTableSize) {
        reportOncePerLevel("Too many fires on plane");
        g.fireCount = kFireTableSize - 1;
    }
}

// Monster hits at the position before this step's move. Returns true if the
// projectile struck at least one monster.
bool strikeMonsters(GameState& g, const Projectile& p)
{
    bool struck = false;
    Monster& player = g.player;
    // Target positions are relative to the player's monster, so the player stands at the origin
    // and the projectile's x and z are already the offsets.
    if (player.dead == 0 && insideBody(p.x, p.z, p.y, player) &&
        !(p.kind == ProjectileKind::techsShot && p.owner == &player)) {
        player.energy -= 2.0f;
        struck = true;
    }
    if (g.targets != nullptr) {
        // The walk goes on after a hit, so one projectile can take 2 energy from several
        // overlapping monsters. The owner is spared for a techsShot alone.
        for (Target* t = g.targets->next; t != nullptr; t = t->next) {
            Monster& m = t->monster;
            if (m.dead == 0 && insideBody(p.x - t->x, p.z - t->z, p.y, m) &&
                !(p.kind == ProjectileKind::techsShot && p.owner == &m)) {
                m.energy -= 2.0f;
                struck = true;
            }
        }
    }
    return struck;
}

// Nothing in the projectile step changes the vehicle and tree tables' copies
// (a struck tree is changed through its live record), so each table is
// indexed once per step, when a projectile first needs it. The indexes only
// pick out which entries to test; the tests, and their table order, are
// those of a walk over the whole table.
struct StepIndexes {
    // The indexes outlive the step but these flags do not: a fresh StepIndexes makes the first use
    // in a step rebuild them from the current tables.
    bool vehicles = false;
    bool trees = false;
};

GridIndex& vehicleIndex()
{
    static GridIndex index;
    return index;
}

GridIndex& treeIndex()
{
    static GridIndex index;
    return index;
}

const GridIndex& indexedVehicles(GameState& g, StepIndexes& built)
{
    GridIndex& index = vehicleIndex();
    if (!built.vehicles) {
        index.clear();
        // Each entry takes exactly one add call, in table order, so that the number the index
        // hands back is the place in vehicleTable. Leaving out an entry would shift those after
        // it.
        for (int i = 0; i < g.vehicleCount; ++i) {
            const Vehicle& v = g.vehicleTable[i];
            // tankHit reports an unknown type at every test, wherever the
            // projectile is.
            if (!isVehicleType(v.type)) {
                index.addEverywhere();
            } else {
                index.add(v.x, v.z);
            }
        }
        index.build(2 * kVehicleReach);
        built.vehicles = true;
    }
    return index;
}

const GridIndex& indexedTrees(GameState& g, StepIndexes& built)
{
    GridIndex& index = treeIndex();
    if (!built.trees) {
        index.clear();
        for (int i = 0; i < g.treeCount; ++i) {
            index.add(g.treeTable[i].x, g.treeTable[i].z);
        }
        index.build(2 * kTreeReach);
        built.trees = true;
    }
    return index;
}

// Vehicle strikes at the new position, over the table built this frame.
bool strikeVehicles(GameState& g, const Projectile& p, StepIndexes& built)
{
    bool struck = false;
    // A hit costs the vehicle nothing yet. Each vehicle hit gets its own explosion at the
    // projectile's position, and updateExplosions later takes the hit points from the live list.
    indexedVehicles(g, built).forEachNear(p.x, p.z, kVehicleReach, [&](int i) {
        if (tankHit(&g.vehicleTable[i], p.x, p.y, p.z)) {
            addExplosion(p.x, p.y, p.z, p.owner);
            struck = true;
        }
    });
    return struck;
}

// Tests tree i by its table copy, whose centre for the hit is at y + top, and changes the live
// record. An explosion and the end of the projectile follow from any hit; what happens to the tree
// depends on the kind of shot.
void strikeTree(GameState& g, const Projectile& p, int i, bool& struck)
{
    const Tree& copy = g.treeTable[i];
    if (!(std::fabs(copy.x - p.x) < kTreeReach && std::fabs(copy.z - p.z) < kTreeReach &&
          std::fabs(copy.y + copy.top - p.y) < kTreeHeightReach)) {
        return;
    }
    addExplosion(p.x, p.y, p.z, p.owner);
    struck = true;
    Tree* live = g.treeTablePtr[i];
    // Without a live record there is nothing to fell or score, but the projectile is still spent.
    if (live == nullptr) {
        return;
    }
    if (p.kind == ProjectileKind::techsShot || p.kind == ProjectileKind::burningSpot || p.kind == ProjectileKind::heroShot) {
        // The score needs intact to be still set, so it must come before the line that clears it;
        // a second hit on the same building then earns nothing.
        if (live->intact != 0 && live->kind == TreeClass::building) {
            addScore(kScoreBuilding, p.owner);
        }
        live->intact = 0;
    } else if (p.kind == ProjectileKind::ballistic || p.kind == ProjectileKind::straightShot) {
        // These weaker kinds fell trees only; a building stops them and stays intact.
        if (live->kind == TreeClass::tree) {
            live->intact = 0;
        }
    }
}

bool strikeTrees(GameState& g, const Projectile& p, StepIndexes& built)
{
    bool struck = false;
    indexedTrees(g, built).forEachNear(p.x, p.z, kTreeReach,
                                       [&](int i) { strikeTree(g, p, i, struck); });
    return struck;
}

} // namespace

int vehicleScoreCode(VehicleType vehicleType)
{
    if (!isVehicleType(vehicleType)) {
        return -1;
    }
    // The units that take many hits score each one apart; their kill is
    // counted when they are destroyed.
    switch (vehicleType) {
    case VehicleType::mechaG:
        return kScoreMechaG;
    case VehicleType::hunter:
        return kScoreHunter;
    case VehicleType::hero:
        return kScoreHero;
    case VehicleType::tank:
    case VehicleType::maser:
    case VehicleType::helo:
    case VehicleType::bomber:
    case VehicleType::launcher:
    case VehicleType::fighter:
        break;
    }
    // An ordinary type is its own score code, which addScore also counts as a kill.
    return vehicleTypeIndex(vehicleType);
}

void addProjectile(float x, float y, float z, ProjectileKind kind, float vx, float vy, float vz,
                   float spread, Monster* owner)
{
    if (kind == ProjectileKind::ballistic) {
        playSoundAt(SoundCue::shell, x, z);
    } else if (kind == ProjectileKind::straightShot) {
        playSoundAt(SoundCue::missile, x, z);
    } else if (kind == ProjectileKind::techsShot || kind == ProjectileKind::heroShot) {
        playSoundAt(SoundCue::heavyShot, x, z);
    }
    // Zero means no scatter and must skip the division; it also takes no draws. A spread of 10
    // shifts each component by at most 1000 * 5 * 0.001 / 10 = 0.5.
    if (spread != 0.0f) {
        vx += randomStep() * 5.0f * 0.001f / spread;
        vy += randomStep() * 5.0f * 0.001f / spread;
        vz += randomStep() * 5.0f * 0.001f / spread;
    }
    GameState& g = gameState();
    if (g.projectiles == nullptr) {
        return;
    }
    Projectile* p = newRecord<Projectile>();
    if (p == nullptr) {
        return;
    }
    p->owner = owner;
    p->x = x;
    p->y = y;
    p->z = z;
    p->vx = vx;
    p->vy = vy;
    p->vz = vz;
    p->age = 0;
    p->kind = kind;
    insertAfterHead(g.projectiles, p);
}

void addExplosion(float x, float y, float z, Monster* owner)
{
    GameState& g = gameState();
    if (g.explosions == nullptr) {
        return;
    }
    Explosion* e = newRecord<Explosion>();
    if (e == nullptr) {
        return;
    }
    e->owner = owner;
    e->x = x;
    e->y = y < -1.0f ? -1.0f : y;
    e->z = z;
    // updateExplosions raises the age before it looks at it, so the first pass sees 2 and plays
    // the sound.
    e->age = 1;
    insertAfterHead(g.explosions, e);
}

void updateProjectiles()
{
    GameState& g = gameState();
    if (g.projectiles == nullptr) {
        return;
    }

    // Projectiles live while they are near some monster.
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    if (g.targets != nullptr) {
        for (const Target* t = g.targets->next; t != nullptr; t = t->next) {
            minX = std::fmin(minX, t->x);
            maxX = std::fmax(maxX, t->x);
            minZ = std::fmin(minZ, t->z);
            maxZ = std::fmax(maxZ, t->z);
        }
    }
    // The bounds began at 0, the player's own position, so they hold the player even without
    // targets. With a single target at x = 20, projectiles live between x = -9 and x = 29.
    minX -= 9;
    maxX += 9;
    minZ -= 9;
    maxZ += 9;

    g.fireCount = 0;
    StepIndexes indexes;

    Projectile* prev = g.projectiles;
    Projectile* p = prev->next;
    while (p != nullptr) {
        // The age stops at 8, the value the vehicle test below waits for, so the signed char
        // cannot overflow on a long flight.
        if (p->age < 8) {
            ++p->age;
        }
        const ProjectileKind kind = p->kind;
        const bool inert = kind == ProjectileKind::scorchPoint || kind == ProjectileKind::droplet;

        bool struck = false;
        if (kind != ProjectileKind::burningSpot && !inert) {
            struck = strikeMonsters(g, *p);
        }
        // These are tests of the position before the move: a projectile that passes a bound in one
        // step is removed in the next.
        bool live = !struck && p->y > -0.9f && p->y < 9.0f && p->x > minX && p->x < maxX &&
                    p->z > minZ && p->z < maxZ;
        // Beyond the plane's edge, or for the inert kinds, a projectile that gets this low
        // vanishes without an explosion.
        const bool grounded = onPlane(p->x, p->z) && p->y <= -0.9f && !inert;
        if (struck || grounded) {
            addExplosion(p->x, p->y, p->z, p->owner);
        }

        if (live) {
            p->x += p->vx;
            p->y += p->vy;
            p->z += p->vz;
            // Held at ground height, a fast fall still ends in the next step as grounded, since
            // -1.0 is below -0.9.
            if (p->y < -1.0f) {
                p->y = -1.0f;
            }
            if (kind == ProjectileKind::burningSpot) {
                storeFire(g, *p);
                storeFire(g, *p);
            }
            // Gravity acts after the move, so a shell starting with vy = 0 keeps its height in its
            // first step and sinks 0.01 in the second.
            if (kind == ProjectileKind::ballistic || kind == ProjectileKind::droplet) {
                p->vy -= 0.01f;
            }
            if (!inert) {
                // Army shells leave their own launcher unharmed for a few steps.
                if (p->age >= 8 || kind == ProjectileKind::techsShot || kind == ProjectileKind::burningSpot) {
                    if (strikeVehicles(g, *p, indexes)) {
                        live = false;
                    }
                }
                // Tested even after a vehicle was struck, so one projectile can hit both and leave
                // an explosion for each.
                if (strikeTrees(g, *p, indexes)) {
                    live = false;
                }
            }
        }

        if (!live) {
            // prev stays where it is, because the record after the removed one has not been
            // visited yet.
            prev->next = p->next;
            delete p;
            p = prev->next;
        } else {
            prev = p;
            p = p->next;
        }
    }
}

void updateExplosions(Explosion* explosions, Vehicle* tanks)
{
    if (explosions == nullptr) {
        return;
    }
    Explosion* prev = explosions;
    Explosion* e = prev->next;
    while (e != nullptr) {
        ++e->age;
        if (e->age == 2) {
            playSoundAt(SoundCue::explosion, e->x, e->z);
        }
        // Damage falls in this one pass, the third after creation, so an explosion hits a vehicle
        // at most once. The vehicle's position now decides, not where it was when the projectile
        // struck.
        if (e->age == 4 && tanks != nullptr) {
            for (Vehicle* v = tanks->next; v != nullptr; v = v->next) {
                if (tankHit(v, e->x, e->y, e->z)) {
                    --v->hitPoints;
                    const int code = vehicleScoreCode(v->type);
                    if (code >= 0) {
                        addScore(code, e->owner);
                    }
                }
            }
        }
        // The sixth pass brings the age from 1 to 7 and removes the record.
        if (e->age >= 7) {
            prev->next = e->next;
            delete e;
            e = prev->next;
        } else {
            prev = e;
            e = e->next;
        }
    }
}

bool tankHit(const Vehicle* vehicle, float x, float y, float z)
{
    if (vehicle == nullptr) {
        return false;
    }
    if (!isVehicleType(vehicle->type)) {
        reportError("Bogus Vehicle in Tank List! (tankHit)");
        return false;
    }
    const VehicleBox& box = vehicleInfo(vehicle->type).hitBox;
    return std::fabs(vehicle->x - x) < box.x && std::fabs(vehicle->z - z) < box.z &&
           std::fabs(vehicle->y - y) < box.y;
}

// Vehicle types are tested first, so the special codes must stay outside the range of type
// numbers. An unknown code is reported and changes nothing.
void addScore(int code, Monster* owner)
{
    int points = 0;
    if (isVehicleType(code)) {
        ++gameState().killCount[code];
        points = vehicleInfo(static_cast<VehicleType>(code)).points;
    } else if (code == kScoreBeamOnPlayer) {
        points = 1;
    } else if (code == kScoreBuilding) {
        points = 50;
    } else if (code == kScoreMechaG) {
        points = 4;
    } else if (code == kScoreHero) {
        points = 5;
    } else if (code == kScoreHunter) {
        points = 3;
    } else {
        reportError("Bogus Score! (addScore)");
        return;
    }
    // Without an owner the points are lost, but a kill has already been counted above.
    if (owner != nullptr) {
        owner->score += points;
    }
}

} // namespace stompwick
