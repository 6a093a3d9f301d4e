/*
 * Steps the army: the units still fighting and the wrecks they leave. updateTanks finds each
 * unit's quarry, turns and moves the unit, lets it fire, and applies the damage of touching a
 * monster; a unit out of hit points then goes to the wreck list or is freed. updateSlagTanks ages
 * the wrecks, lets some fall or burst, and deletes them. The reload field links the two: it is the
 * wait between shots in a live unit and the age in a wreck. Both lists begin with a head record
 * that is no unit.
 */
#include "game/vehicles.h"

#include <cmath>

#include "game/det_math.h"
#include "game/geometry.h"
#include "game/projectiles.h"
#include "game/random.h"
#include "game/report.h"
#include "game/sound.h"
#include "game/vehicle_create.h"

namespace stompwick {

namespace {

// A whole number from -1000 to 1000; callers multiply by 0.001 and by the widest offset they want.
float randomStep()
{
    return static_cast<float>(gameRand() % 2001 - 1000);
}

// Unknown types are reported by the weapons' switch and otherwise go on
// like a tank.
bool isFlyer(VehicleType type)
{
    return isVehicleType(type) && vehicleInfo(type).flyer;
}

// Units whose remains linger as wrecks even when not melted.
bool leavesWreck(VehicleType type)
{
    return isVehicleType(type) && vehicleInfo(type).leavesWreck;
}

// The validity test comes first because only valid types have a row to read; an unknown type gets
// no jitter.
bool hasBeamJitter(VehicleType type)
{
    return isVehicleType(type) && vehicleInfo(type).beamJitter;
}

// The monster a unit is after: the nearest, the player's when it is
// strictly nearer than every Target or when no Target is on the plane, so
// that even a unit lost beyond every monster has a quarry to be too far from.
struct Quarry {
    // Points into the player's record or a Target's, and owns neither.
    Monster* monster = nullptr;
    float x = 0, z = 0;
    float distance = 0;
};

Quarry findQuarry(const Vehicle& v, Monster* player, Target* targets)
{
    // A null target in the answer means the player's monster is the one to go for; the position
    // and distance are taken from the answer in both cases.
    const NearestMonster nearest = nearestMonster(targets, v.x, v.z, hypotDistance);
    return {nearest.target != nullptr ? &nearest.target->monster : player, nearest.x, nearest.z,
            nearest.distance};
}

// Everything the weapons of one step need to know.
struct Battle {
    // Set anew for each unit just before fight, and pointing at a local of that pass of the loop,
    // so it must not be kept.
    const Quarry* quarry;
    // The height shots are aimed at: the middle of the player's body, whichever monster is the
    // quarry. A body from -1 to 1 gives 0.
    float mid;
    MonsterType playerType;
    float shellSpread;
    int reloadTime;
    int frame;
    // Gathered over all units of the step, since the whole army shares one beam sound.
    bool beamFired = false;
};

// Divides the way to the quarry by n, so a farther target gets a faster shot: 6 units along x with
// n 12 give a speed of 0.5, and 12 units give 1.
void fireAimed(const Vehicle& v, const Battle& b, float fromY, ProjectileKind kind, float n, float spread)
{
    const Quarry& q = *b.quarry;
    addProjectile(v.x, fromY, v.z, kind, (q.x - v.x) / n, (b.mid - v.y) / n, (q.z - v.z) / n,
                  spread, nullptr);
}

// The beam and missiles shared by MechaG and hunter.
void fireHeavyUnit(Vehicle& v, Battle& b, float missileSpread)
{
    // A missile sets the reload wait, so the beam cannot start in the same step.
    if (v.reload <= 0 && gameRand() % 5 == 0) {
        fireAimed(v, b, v.y, ProjectileKind::straightShot, 12.0f, missileSpread);
        v.reload = b.reloadTime;
    }
    if (v.reload <= 0 && v.firing <= 0 && gameRand() % 10 == 0) {
        // The beam lasts 10 to 14 firing steps at 0.5 energy each, 5 to 7 in all. The count falls
        // only here, so it pauses while updateTanks does not let the unit fight. The reload wait
        // runs down meanwhile.
        v.firing = 10 + gameRand() % 5;
        v.reload = b.reloadTime;
    }
    if (v.firing > 0) {
        b.beamFired = true;
        --v.firing;
        b.quarry->monster->energy -= 0.5f;
    }
}

// Fires the weapons of one unit for one step. The caller has already checked range and that both
// the player's monster and the quarry live, and has set the battle's quarry, which is used here
// without a null test.
void fight(Vehicle& v, Battle& b)
{
    const float spread = b.shellSpread;
    if (!isVehicleType(v.type)) {
        reportError("Bogus Vehicle in Tank List! (updateTanks)");
        return;
    }
    switch (v.type) {
    case VehicleType::tank:
        if (v.reload <= 0 && gameRand() % 5 == 0) {
            v.reload = b.reloadTime;
            // The shot leaves along the heading with equal forward and upward speed, at 45
            // degrees. The range of such a throw grows with the square of its speed, hence the
            // root: distance 16 gives 0.4 * 0.7071, about 0.28, or 0.32 against flutter.
            const float s = std::sqrt(0.01f * v.distance) *
                            (b.playerType == MonsterType::flutter ? 0.8071f : 0.7071f);
            addProjectile(v.x, v.y + 0.15f, v.z, ProjectileKind::ballistic, det::sin(v.heading) * s, s,
                          det::cos(v.heading) * s, spread, nullptr);
        }
        break;
    case VehicleType::maser:
        if (v.reload <= 0 && v.firing <= 0 && gameRand() % 5 == 0) {
            // A beam of 20 to 24 steps at 0.3 energy each, 6 to 7.2 in all. Unlike the heavy
            // units, the maser starts its reload wait only when the beam ends.
            v.firing = 20 + gameRand() % 5;
        }
        if (v.firing > 0) {
            b.beamFired = true;
            if (--v.firing == 0) {
                v.reload = b.reloadTime;
            }
            b.quarry->monster->energy -= 0.3f;
        }
        break;
    case VehicleType::helo:
        if (v.reload <= 0 && gameRand() % 5 == 0) {
            v.reload = b.reloadTime;
            fireAimed(v, b, v.y - 0.15f, ProjectileKind::straightShot, 15.0f, 2.0f * spread);
        }
        break;
    case VehicleType::mechaG:
        fireHeavyUnit(v, b, 0.33f * spread);
        break;
    case VehicleType::hunter:
        fireHeavyUnit(v, b, 0.5f * spread);
        break;
    case VehicleType::hero:
        if (v.reload <= 0 && v.firing <= 0 && gameRand() % 5 == 0) {
            v.firing = 40;
        }
        if (v.firing > 0) {
            if (--v.firing == 0) {
                v.reload = b.reloadTime;
            }
            // Of the 40 steps only the 19 with a count from 29 down to 11 do harm; the rest are
            // lead-in and follow-through. Variant 1 drains 9.5 energy over them, the others fire
            // 38 shots.
            if (v.firing >= 11 && v.firing <= 29) {
                if (v.variant == 1) {
                    b.beamFired = true;
                    b.quarry->monster->energy -= 0.5f;
                } else {
                    fireAimed(v, b, v.y + 0.5f, ProjectileKind::heroShot, 15.0f, spread);
                    fireAimed(v, b, v.y + 0.5f, ProjectileKind::heroShot, 15.0f, spread);
                }
            }
        }
        break;
    case VehicleType::bomber:
        // Drops a bomb without any speed of its own on odd frames, with neither aim nor reload
        // wait.
        if (b.frame % 2 != 0) {
            addProjectile(v.x, v.y - 0.1f, v.z, ProjectileKind::ballistic, 0, 0, 0, 0, nullptr);
        }
        break;
    case VehicleType::launcher:
        if (v.reload <= 0 && gameRand() % 5 == 0) {
            v.reload = b.reloadTime / 3;
            fireAimed(v, b, v.y + 0.2f, ProjectileKind::straightShot, 15.0f, 0.4f * spread);
        }
        break;
    case VehicleType::fighter:
        if (v.reload <= 0) {
            // Long enough to hold it to one salvo of four while it is near; updateTanks clears the
            // wait once it is more than 20 from its quarry.
            v.reload = 1000;
            for (int i = 0; i < 4; ++i) {
                fireAimed(v, b, v.y - 0.1f, ProjectileKind::straightShot, 15.0f, 0.75f * spread);
            }
        }
        break;
    }
}

// Debris velocity of a burst: up and outward at a random angle.
void throwPiece(float x, float y, float z, ProjectileKind kind, float a)
{
    // 0 to 99 times 0.0628 runs from 0 to about 6.22, just short of a full turn. The two angles
    // are drawn apart, so the sideways speed varies while the upward one is always a.
    const float a1 = static_cast<float>(gameRand() % 100) * 0.0628f;
    const float a2 = static_cast<float>(gameRand() % 100) * 0.0628f;
    addProjectile(x, y, z, kind, a * det::sin(a2), a, a * det::cos(a1), 75.0f, nullptr);
}

} // namespace

// Steps every live unit, then frees the dead. A null slagTanks is allowed: units that would become
// wrecks are then freed. The vehicle table must be rebuilt afterwards, before its pointers are
// used again.
void updateTanks(const ArmyStep& step)
{
    Vehicle* const tanks = step.tanks;
    if (tanks == nullptr || step.player == nullptr) {
        return;
    }
    Monster* const player = step.player;
    Target* const targets = step.targets;
    Vehicle* const slagTanks = step.slagTanks;
    // The player's measures serve for the touching test against whichever monster is the quarry.
    const float reach = player->reach;
    const float top = player->bodyTop;
    const float bottom = player->bodyBottom;
    // While the player's monster is dead no unit fires or takes damage by touch, even one whose
    // quarry is another monster.
    const int playerDead = player->dead;
    const MonsterType playerType = player->type;
    const float shellSpread = step.shellSpread;
    const int reloadTime = step.reloadTime;
    const int frame = step.frame;
    Battle battle{nullptr, bottom + (top - bottom) / 2.0f, playerType, shellSpread, reloadTime,
                  frame};

    // The vehicle table of this frame still points at every unit, and the
    // path test reads it: units that die are freed only after the walk.
    Vehicle* graveyard = nullptr;

    Vehicle* prev = tanks;
    Vehicle* v = prev->next;
    while (v != nullptr) {
        const VehicleType type = v->type;
        // Waits run down at different rates: from 43, most types need 43 steps, hunter at 2 a step
        // 22, and mechaG at 5 a step 9.
        v->reload -= 1;
        if (type == VehicleType::mechaG) {
            v->reload -= 4;
        } else if (type == VehicleType::hunter) {
            v->reload -= 1;
        }

        const Quarry quarry = findQuarry(*v, player, targets);
        v->target = quarry.monster;
        // Measured before the move; the stand-off, range and removal tests below all use this
        // value.
        v->distance = quarry.distance;

        if (v->z == 0.0f) {
            v->z = 0.0001f;
        }
        const float bearing = det::atan2(v->x - quarry.x, v->z - quarry.z) + kPi;

        const bool flyer = isFlyer(type);
        // Within 20 of its quarry a flyer holds its heading, so it passes over instead of circling
        // in.
        if (!flyer || v->distance > 20.0f) {
            // Picks the turn of the bearing closest to the heading, so the blend goes the short
            // way round. With heading 6.2 and bearing 0.1, aim becomes 6.38 and the new heading
            // 6.24; blending with 0.1 itself would give 4.98 and swing the unit the long way.
            float aim = bearing;
            if (std::fabs(bearing + kTwoPi - v->heading) < std::fabs(aim - v->heading)) {
                aim = bearing + kTwoPi;
            }
            if (std::fabs(bearing - kTwoPi - v->heading) < std::fabs(aim - v->heading)) {
                aim = bearing - kTwoPi;
            }
            v->heading = wrapRadians(0.8f * v->heading + 0.2f * aim);
            if (flyer) {
                v->reload = 0;
            }
        }

        if (hasBeamJitter(type)) {
            v->jitterX = randomStep() * 0.025f * 0.001f;
            v->jitterY = randomStep() * 0.025f * 0.001f;
            v->jitterZ = randomStep() * 0.025f * 0.001f;
        }

        // Ground units halt at their stand-off distance or when the way is blocked, but still turn
        // and may still fire. Flyers do neither, and the path test is not run for them.
        if (flyer || v->distance > v->standOff) {
            if (flyer || pathBlocked(v, v->distance, v->heading, v->y) == 0) {
                ++v->steps;
                v->dx = det::sin(v->heading) * v->speed;
                v->dz = det::cos(v->heading) * v->speed;
                v->x += v->dx;
                v->z += v->dz;
            }
        }

        const bool hasQuarry = quarry.monster != nullptr;
        if (playerDead == 0 && hasQuarry && quarry.monster->dead == 0 &&
            v->minRange <= v->distance && v->distance <= v->maxRange) {
            battle.quarry = &quarry;
            fight(*v, battle);
        }

        // Tested after the move: a unit inside the square of the monster's reach and between the
        // heights of its body costs the monster 0.75 energy and itself one hit point each step.
        if (playerDead == 0 && hasQuarry && std::fabs(v->x - quarry.x) <= reach &&
            std::fabs(v->z - quarry.z) <= reach && bottom <= v->y && v->y <= top) {
            quarry.monster->energy -= 0.75f;
            --v->hitPoints;
            const int code = vehicleScoreCode(type);
            // A negative code means touching this type scores nothing.
            if (code >= 0) {
                addScore(code, quarry.monster);
            }
        }

        // Taken now because the branches below put v into another list and overwrite its next
        // pointer.
        Vehicle* next = v->next;
        if (v->hitPoints <= 0) {
            addExplosion(v->x, v->y, v->z, nullptr);
            prev->next = next;
            if (type == VehicleType::mechaG || type == VehicleType::hunter || type == VehicleType::hero) {
                addScore(vehicleTypeIndex(type), nullptr); // the kill, without points
            }
            // Hit points of -99 or less mark a melted unit, which leaves a wreck whatever its
            // type; a type without wrecks that merely reaches 0 is freed.
            if ((v->hitPoints <= -99 || leavesWreck(type)) && slagTanks != nullptr) {
                // Starts the wreck's age, which updateSlagTanks counts up from here.
                v->reload = 1;
                insertAfterHead(slagTanks, v);
            } else {
                v->target = nullptr; // a freed unit must not block the path test
                v->next = graveyard;
                graveyard = v;
            }
        } else if (v->distance > 160.0f) {
            prev->next = next;
            v->target = nullptr;
            v->next = graveyard;
            graveyard = v;
        } else {
            prev = v;
        }
        v = next;
    }

    while (graveyard != nullptr) {
        Vehicle* next = graveyard->next;
        delete graveyard;
        graveyard = next;
    }

    // Decided once after the walk, so a unit that does not fire cannot silence another's beam.
    if (battle.beamFired) {
        playSound(SoundCue::armyBeam);
    } else {
        stopSound(SoundCue::armyBeam);
    }
}

// Steps every wreck: age it, let it fall or drift, add explosions and debris, then delete it when
// its time is up.
void updateSlagTanks(Vehicle* slagTanks)
{
    if (slagTanks == nullptr) {
        return;
    }
    const float burstSpeed = std::sqrt(0.015f) * 0.7071f;

    Vehicle* prev = slagTanks;
    Vehicle* w = prev->next;
    while (w != nullptr) {
        const VehicleType type = w->type;
        const int age = ++w->reload;
        bool remove = false;
        if (w->z == 0.0f) {
            w->z = 0.0001f;
        }

        // Helo and hunter wrecks sink 0.04 a step and blow up on reaching the ground: from height
        // 0 the check succeeds on the 24th step, at about -0.92. One still higher when its age
        // reaches 40 is removed without this blast.
        if ((type == VehicleType::helo || type == VehicleType::hunter) && w->y <= -0.9f) {
            addExplosion(w->x, -1.0f, w->z, nullptr);
            remove = true;
        }
        if ((type == VehicleType::helo || type == VehicleType::hunter || isFlyer(type)) && w->y > -1.0f) {
            w->y -= 0.04f;
        }
        if (isFlyer(type)) {
            w->x += det::sin(w->heading) * 0.03f;
            w->z += det::cos(w->heading) * 0.03f;
            // Flyers last only to age 6, other wrecks to 40 at most.
            if (age > 5) {
                remove = true;
            }
        } else if (age >= 40) {
            remove = true;
        }

        // On odd ages, explosions flicker about the wreck: for mechaG within 0.15 sideways and
        // from 0.4 below to 0.6 above its position, for hunter and flyers within 0.25 on each
        // axis.
        if (age % 2 != 0) {
            if (type == VehicleType::mechaG) {
                const float ex = w->x + randomStep() * 0.15f * 0.001f;
                const float ey = w->y + static_cast<float>(gameRand() % 1000) * 0.001f - 0.4f;
                const float ez = w->z + randomStep() * 0.15f * 0.001f;
                addExplosion(ex, ey, ez, nullptr);
            } else if (type == VehicleType::hunter || isFlyer(type)) {
                const float ex = w->x + randomStep() * 0.25f * 0.001f;
                const float ey = w->y + randomStep() * 0.25f * 0.001f;
                const float ez = w->z + randomStep() * 0.25f * 0.001f;
                addExplosion(ex, ey, ez, nullptr);
            }
        }

        // Comes at age 5 and again at 6, the step of removal. Each time 27 places throw with a
        // chance of 30 in 100, about 8 pieces.
        if (isFlyer(type) && age >= 5) {
            for (int i = -1; i <= 1; ++i) {
                for (int j = -1; j <= 1; ++j) {
                    for (int k = -1; k <= 1; ++k) {
                        if (gameRand() % 100 < 30) {
                            throwPiece(w->x + 0.2f * i, w->y + 0.3f * j, w->z + 0.2f * k,
                                       ProjectileKind::ballistic, burstSpeed);
                        }
                    }
                }
            }
        }
        // Two pieces from each of 27 places, 54 in all, in the step that removes the wreck.
        // Variant 0 throws one of each fixed kind; the others draw among the kinds with values 0
        // to 2.
        if (type == VehicleType::hero && age >= 40) {
            for (int i = -1; i <= 1; ++i) {
                for (int j = -1; j <= 1; ++j) {
                    for (int k = -1; k <= 1; ++k) {
                        const float px = w->x + 0.2f * i;
                        const float py = w->y + 0.3f * j + 0.1f;
                        const float pz = w->z + 0.2f * k;
                        if (w->variant == 0) {
                            throwPiece(px, py, pz, ProjectileKind::ballistic, burstSpeed);
                            throwPiece(px, py, pz, ProjectileKind::heroShot, burstSpeed);
                        } else {
                            throwPiece(px, py, pz, static_cast<ProjectileKind>(gameRand() % 3), burstSpeed);
                            throwPiece(px, py, pz, static_cast<ProjectileKind>(gameRand() % 3), burstSpeed);
                        }
                    }
                }
            }
        }
        if (type == VehicleType::mechaG && age >= 40) {
            // About twice burstSpeed, and here every one of the 27 places throws.
            const float mechaSpeed = std::sqrt(0.015f) * 1.4f;
            for (int i = -1; i <= 1; ++i) {
                for (int j = -1; j <= 1; ++j) {
                    for (int k = -1; k <= 1; ++k) {
                        throwPiece(w->x + 0.2f * i, w->y + 0.3f * j + 0.1f, w->z + 0.2f * k,
                                   ProjectileKind::ballistic, mechaSpeed);
                    }
                }
            }
        }

        Vehicle* next = w->next;
        // Deleted only here, after the effects above have read the wreck's position and variant.
        if (remove) {
            prev->next = next;
            delete w;
        } else {
            prev = w;
        }
        w = next;
    }
}

} // namespace stompwick
