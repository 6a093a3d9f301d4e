#include "game/vehicle_create.h"

#include <cmath>

#include "game/geometry.h"
#include "game/level.h"
#include "game/random.h"
#include "game/report.h"

namespace stompwick {

namespace {

constexpr int kPlacementAttempts = 1000;

int drawVehicleType(int gameFrame)
{
    const int r = gameRand() % 100;
    const int t = gameFrame;
    if (r < 28 && t > 750) {
        return kMaser;
    }
    if (r >= 28 && r < 45) {
        return kHelo;
    }
    if (r >= 45 && r < 60) {
        return kLauncher;
    }
    if (r >= 60 && r < 65 && t > 1000) {
        return kBomber;
    }
    if (r >= 65 && r < 70 && t > 750) {
        return kFighter;
    }
    if (r >= 90 && r < 92 && t > 3000) {
        return kHero;
    }
    if (r >= 92 && r < 97 && t > 2000) {
        return kHunter;
    }
    if (r >= 97 && t > 1250) {
        return kMechaG;
    }
    return kTank;
}

int countOfType(const Vehicle* tanks, int type)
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

// Bombers and fighters come one at a time, MechaGs and heroes two at most.
int capVehicleType(const Vehicle* tanks, int type)
{
    if ((type == kBomber || type == kFighter) && countOfType(tanks, type) >= 1) {
        return kTank;
    }
    if ((type == kMechaG || type == kHero) && countOfType(tanks, type) >= 2) {
        return kTank;
    }
    return type;
}

struct TypeValues {
    float maxRange, minRange, speed;
    int hitPoints;
};
constexpr TypeValues kTypeValues[kVehicleTypeCount] = {
    {6, 0.5f, 0.03f, 1},    // Tank
    {3, 0.5f, 0.036f, 1},   // Maser
    {4, 0.5f, 0.045f, 1},   // Helo
    {4.5f, 0.5f, 0.03f, 50}, // MechaG
    {4.5f, 0.5f, 0.036f, 20}, // Hunter
    {4, 0.5f, 0.03f, 100},  // Hero
    {1.5f, 0, 0.12f, 1},    // Bomber
    {4, 0.5f, 0.024f, 1},   // Launcher
    {5, 4.5f, 0.18f, 1},    // Fighter
};

void setTypeValues(Vehicle& v, int reloadTime, Tree* trees)
{
    if (v.type < 0 || v.type >= kVehicleTypeCount) {
        reportError("Bogus Vehicle Type! (addNewTank)");
        return;
    }
    const TypeValues& t = kTypeValues[v.type];
    v.maxRange = t.maxRange;
    v.minRange = t.minRange;
    v.speed = t.speed;
    v.hitPoints = t.hitPoints;
    switch (v.type) {
    case kTank:
    case kMaser:
        v.y = -1;
        break;
    case kHelo:
    case kHunter:
        v.y = uniformRandom(-0.2f, 0.2f);
        break;
    case kMechaG:
        v.y = -0.6f;
        break;
    case kHero:
        v.y = -0.42f;
        // The hero arrives in a column of flame.
        if (trees != nullptr && treeListHasRoom()) {
            if (Tree* flame = newRecord<Tree>()) {
                flame->x = v.x;
                flame->y = -1;
                flame->z = v.z;
                flame->kind = kBuildingClass;
                flame->type = 33;
                flame->counter = 0;
                flame->fallDirection = -1;
                flame->intact = 1;
                flame->top = buildingHeight(kBuildingClass, 33);
                insertAfterHead(trees, flame);
            }
        }
        break;
    case kBomber:
        v.y = uniformRandom(1.25f, 1.75f);
        v.standOff = -1;
        break;
    case kLauncher:
        v.y = -1;
        v.reload = reloadTime / 3;
        break;
    case kFighter:
        v.y = uniformRandom(0.8f, 1.2f);
        v.standOff = -1;
        v.reload = 0;
        break;
    default:
        break;
    }
}

} // namespace

void addNewTank(Target* targets, float x, float z, int type, Vehicle* tanks, Tree* trees,
                int gameFrame, int reloadTime, Monster* playerMonster)
{
    const int randomType = capVehicleType(tanks, drawVehicleType(gameFrame));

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
        if (randomType == kHero) {
            v->x /= 2 + uniformRandom(-0.5f, 0.5f);
            v->z /= 2 + uniformRandom(-0.5f, 0.5f);
        }
        const NearestMonster nearest = nearestMonster(targets, v->x, v->z, rootDistance);
        v->target = nearest.target != nullptr ? &nearest.target->monster : playerMonster;
        v->distance = nearest.distance;
        v->heading = std::atan2(v->x - nearest.x, v->z - nearest.z) + kPi;

        const bool taken = pathBlocked(v, v->distance, v->heading, v->y) != 0 ||
                           std::sqrt(v->x * v->x + v->z * v->z) > 16;
        if (!taken) {
            break;
        }
    }

    v->target = nullptr;
    v->standOff = static_cast<float>(gameRand() % 1000) * 0.002f + 1;
    v->type = static_cast<signed char>(randomType);
    if (type != -1) {
        v->type = static_cast<signed char>(type);
        v->x = x;
        v->z = z;
    }
    v->reload = reloadTime;
    v->firing = 0;
    v->steps = 0;
    v->variant = static_cast<signed char>(gameRand() % 2);
    // A type from a file may be out of range; the char keeps only its low
    // byte, so check the value that was asked for.
    if (type != -1 && (type < 0 || type >= kVehicleTypeCount)) {
        reportError("Bogus Vehicle Type! (addNewTank)");
    } else {
        setTypeValues(*v, reloadTime, trees);
    }
    insertAfterHead(tanks, v);
}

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
        if (other->target == vehicle->target && other->distance >= d - 0.8f &&
            other->distance <= d + 0.2f && std::fabs(heading - other->heading) < 0.22f &&
            std::fabs(other->y - y) <= 0.6f) {
            return 1;
        }
    }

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
        float b = atTarget ? std::atan2(tree->x - tx, tree->z - tz) + kPi : tree->bearing;
        b = wrapRadians(b);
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

