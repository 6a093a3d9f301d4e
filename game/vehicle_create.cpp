/*
 * Brings new army units onto the plane, tells whether a unit's way to its monster is blocked, and
 * lists the units in a table. addNewTank picks a type, tries random spots until pathBlocked finds
 * one free, then fills in the type's values and links the record. pathBlocked reads the table
 * filled by buildVehicleTable, so that has to run again after units are freed and before the next
 * path test. Each list begins with a head record that is not a unit.
 */
#include "game/vehicle_create.h"

#include <cmath>

#include "game/det_math.h"
#include "game/geometry.h"
#include "game/object_types.h"
#include "game/random.h"
#include "game/report.h"
#include "game/trees.h"

namespace stompwick {

namespace {

constexpr int kPlacementAttempts = 1000;

VehicleType drawVehicleType(int gameFrame)
{
    return arrivingVehicleType(gameRand() % 100, gameFrame);
}

int countOfType(const Vehicle* tanks, VehicleType type)
{
    int n = 0;
    if (tanks == nullptr) {
        return 0;
    }
    for (const Vehicle* v = tanks->next; v != nullptr; v = v->next) {
        if (v->type == type) {
            ++n;
        }
    }
    return n;
}

// A type already at its limit becomes a tank: with two mechaG in the list and a limit of 2, a
// third one drawn arrives as a tank. Only the given list is counted.
VehicleType capVehicleType(const Vehicle* tanks, VehicleType type)
{
    const int most = vehicleInfo(type).maxAtOnce;
    if (most > 0 && countOfType(tanks, type) >= most) {
        return VehicleType::tank;
    }
    return type;
}

// Needs the type, position and default reload already in the record: the hero's flame copies x and
// z, and the launcher and fighter cases replace the reload.
void setTypeValues(Vehicle& v, int reloadTime, Tree* trees)
{
    if (!isVehicleType(v.type)) {
        reportError("Bogus Vehicle Type! (addNewTank)");
        return;
    }
    const VehicleTypeInfo& t = vehicleInfo(v.type);
    v.maxRange = t.maxRange;
    v.minRange = t.minRange;
    v.speed = t.speed;
    v.hitPoints = t.hitPoints;
    // Equal bounds are used as they are and spend no random number; a helo draws between -0.2 and
    // 0.2.
    v.y = t.arrivalYLow == t.arrivalYHigh ? t.arrivalYLow : uniformRandom(t.arrivalYLow, t.arrivalYHigh);
    if (t.flyer) {
        v.standOff = -1;
    }
    switch (v.type) {
    case VehicleType::hero:
        // The hero arrives in a column of flame.
        if (trees != nullptr && treeListHasRoom()) {
            if (Tree* flame = newRecord<Tree>()) {
                flame->x = v.x;
                flame->y = -1;
                flame->z = v.z;
                flame->kind = TreeClass::building;
                flame->type = static_cast<signed char>(BuildingType::flameColumn);
                flame->counter = 0;
                flame->fallDirection = -1;
                flame->intact = 1;
                flame->top = buildingHeight(TreeClass::building, flame->type);
                insertAfterHead(trees, flame);
            }
        }
        break;
    case VehicleType::launcher:
        v.reload = reloadTime / 3;
        break;
    case VehicleType::fighter:
        v.reload = 0;
        break;
    case VehicleType::tank:
    case VehicleType::maser:
    case VehicleType::helo:
    case VehicleType::mechaG:
    case VehicleType::hunter:
    case VehicleType::bomber:
        break;
    }
}

} // namespace

// The random type and spot are worked out even for an explicit type, then overwritten; distance
// and heading stay those of the searched spot until updateTanks handles the unit.
void addNewTank(Target* targets, float x, float z, int type, Vehicle* tanks, Tree* trees,
                int gameFrame, int reloadTime, Monster* playerMonster)
{
    const VehicleType randomType = capVehicleType(tanks, drawVehicleType(gameFrame));

    // Starting from 0 keeps the origin inside the rectangle. Targets at x 4 and 10 give 0 and 10,
    // widened to -9 and 19, so ex becomes 19.
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    if (targets != nullptr) {
        for (const Target* t = targets->next; t != nullptr; t = t->next) {
            minX = std::fmin(minX, t->x);
            maxX = std::fmax(maxX, t->x);
            minZ = std::fmin(minZ, t->z);
            maxZ = std::fmax(maxZ, t->z);
        }
    }
    maxX += 9;
    maxZ += 9;
    minX -= 9;
    minZ -= 9;
    const float ex = std::fmax(std::fabs(minX), std::fabs(maxX));
    const float ez = std::fmax(std::fabs(minZ), std::fabs(maxZ));

    if (tanks == nullptr) {
        return;
    }
    Vehicle* v = newRecord<Vehicle>();
    if (v == nullptr) {
        return;
    }

    // When every attempt finds the spot taken, the last one tried is kept.
    for (int attempt = 0; attempt < kPlacementAttempts; ++attempt) {
        const int side = gameRand() % 4;
        const float u = uniformRandom(-ex, ex);
        const float w = uniformRandom(-ez, ez);
        switch (side) {
        case 0:
            v->x = u;
            v->z = minZ;
            break;
        case 1:
            v->x = minX;
            v->z = w;
            break;
        case 2:
            v->x = u;
            v->z = maxZ;
            break;
        default:
            v->x = maxX;
            v->z = w;
            break;
        }
        v->y = -1;
        // Dividing by 1.5 to 2.5 brings the hero in from the edge: a z of 9 ends up between 3.6
        // and 6.
        if (randomType == VehicleType::hero) {
            v->x /= 2 + uniformRandom(-0.5f, 0.5f);
            v->z /= 2 + uniformRandom(-0.5f, 0.5f);
        }
        const NearestMonster nearest = nearestMonster(targets, v->x, v->z, rootDistance);
        // Has to be set before the path test, which compares only units after the same monster.
        v->target = nearest.target != nullptr ? &nearest.target->monster : playerMonster;
        v->distance = nearest.distance;
        // The angle from monster to unit plus half a turn points back at the monster. A unit at
        // (0, 9) with its monster at the origin gets 0 + pi, so its steps lower z.
        v->heading = det::atan2(v->x - nearest.x, v->z - nearest.z) + kPi;

        const bool taken = pathBlocked(v, v->distance, v->heading, v->y) != 0 ||
                           std::sqrt(v->x * v->x + v->z * v->z) > 16;
        if (!taken) {
            break;
        }
    }

    v->target = nullptr;
    v->standOff = static_cast<float>(gameRand() % 1000) * 0.002f + 1;
    v->type = randomType;
    if (type != -1) {
        // A type from a file may be out of range; the record keeps its low
        // byte, as it always has, and it is reported below.
        v->type = static_cast<VehicleType>(static_cast<signed char>(type));
        v->x = x;
        v->z = z;
    }
    v->reload = reloadTime;
    v->firing = 0;
    v->steps = 0;
    v->variant = static_cast<signed char>(gameRand() % 2);
    // Check the value that was asked for, not its low byte.
    if (type != -1 && !isVehicleType(type)) {
        reportError("Bogus Vehicle Type! (addNewTank)");
    } else {
        setTypeValues(*v, reloadTime, trees);
    }
    insertAfterHead(tanks, v);
}

// Compares distances and angles about the vehicle's monster, first with the other units, then with
// trees and buildings that are tall enough.
int pathBlocked(const Vehicle* vehicle, float distance, float heading, float y)
{
    if (vehicle == nullptr) {
        return 0;
    }
    const GameState& g = gameState();
    const float d = distance;

    for (int i = 0; i < g.vehicleCount; ++i) {
        const Vehicle* other = g.vehicleTablePtr[i];
        if (other == nullptr || other == vehicle) {
            continue;
        }
        // With d = 5, units 4.2 to 5.2 from the monster count, so the window lies mostly ahead.
        // Reading through the pointers includes moves already made in the current walk.
        if (other->target == vehicle->target && other->distance >= d - 0.8f &&
            other->distance <= d + 0.2f && std::fabs(heading - other->heading) < 0.22f &&
            std::fabs(other->y - y) <= 0.6f) {
            return 1;
        }
    }

    // A tree's stored distance and bearing serve unless the monster belongs to a Target; then both
    // are worked out about that Target.
    bool atTarget = false;
    float tx = 0, tz = 0;
    if (g.targets != nullptr) {
        for (const Target* t = g.targets->next; t != nullptr; t = t->next) {
            if (&t->monster == vehicle->target) {
                atTarget = true;
                tx = t->x;
                tz = t->z;
                break;
            }
        }
    }

    if (g.trees == nullptr) {
        return 0;
    }
    const float h = wrapRadians(heading);
    for (const Tree* tree = g.trees->next; tree != nullptr; tree = tree->next) {
        const float u = atTarget ? std::sqrt((tree->x - tx) * (tree->x - tx) +
                                             (tree->z - tz) * (tree->z - tz))
                                 : tree->distance;
        if (u < d - 1.2f || u > d + 0.3f) {
            continue;
        }
        if (tree->top + 0.5f < y) {
            continue; // the vehicle passes over it
        }
        float b = atTarget ? det::atan2(tree->x - tx, tree->z - tz) + kPi : tree->bearing;
        b = wrapRadians(b);
        // Directions on either side of the wrap differ by almost a full turn: 6.1 apart is really
        // about 0.18, which blocks.
        if (std::fabs(h - b) < 0.31f || std::fabs(h - b + kTwoPi) < 0.31f ||
            std::fabs(h - b - kTwoPi) < 0.31f) {
            return 1;
        }
    }
    return 0;
}

void buildVehicleTable()
{
    GameState& g = gameState();
    int count = 0;
    auto copyList = [&](Vehicle* head, const char* overflowMessage) {
        if (head == nullptr) {
            return;
        }
        for (Vehicle* v = head->next; v != nullptr; v = v->next) {
            g.vehicleTablePtr[count] = v;
            g.vehicleTable[count] = *v;
            ++count;
            // With a size of 4, the fourth unit goes into slot 3, count reaches 4 and steps back
            // to 3. Further units overwrite that uncounted slot, so writes stay inside the table.
            if (count > kVehicleTableSize - 1) {
                reportOncePerLevel(overflowMessage);
                --count;
            }
        }
    };
    copyList(g.tanks, "Too many tanks on plane");
    copyList(g.slagTanks, "Too Many Tanks on Plane");
    g.vehicleCount = count;
}

} // namespace stompwick

