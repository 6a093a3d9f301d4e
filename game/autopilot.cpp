#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/det_math.h"
#include "game/monsters.h"
#include "game/report.h"
#include "game/simulation.h"

namespace stompwick {

namespace {

constexpr float kNotFound = 99999.0f;
constexpr float kRadToTenths = 572.9577951f;

struct Candidate {
    float distance = kNotFound;
    float height = 0;
    float bearing = 0;

    bool found() const { return distance < kNotFound; }
};

// Goal classes: what the monster is after decides how it walks. A class is
// the number of the vehicle type it is after; buildings and the fallbacks
// share the hero's.
constexpr int kClassMechaG = vehicleTypeIndex(VehicleType::mechaG);
constexpr int kClassHunter = vehicleTypeIndex(VehicleType::hunter);
constexpr int kClassBuilding = vehicleTypeIndex(VehicleType::hero);

float vehicleAimHeight(const Vehicle& v)
{
    return vehicleInfo(v.type).aimHigh ? v.y + 0.5f : v.y;
}

struct Goal {
    Candidate target;
    int goalClass = kClassBuilding;
};

Goal chooseGoal(const GameState& g, float x, float z)
{
    Candidate building;
    if (g.trees != nullptr) {
        for (const Tree* w = g.trees->next; w != nullptr; w = w->next) {
            if (!w->intact || w->kind != TreeClass::building) {
                continue;
            }
            const float d = det::hypot(w->x - x, w->z - z);
            if (d < building.distance) {
                building = {d, w->y, bearingFrom(x, z, w->x, w->z)};
            }
        }
    }
    Candidate nearest = building;
    Candidate towardCentre = building;
    Candidate byType[kVehicleTypeCount];

    if (g.tanks != nullptr) {
        for (const Vehicle* v = g.tanks->next; v != nullptr; v = v->next) {
            const float d = det::hypot(v->x - x, v->z - z);
            const float b = bearingFrom(x, z, v->x, v->z);
            if (d < nearest.distance) {
                nearest = {d, v->y, b};
            }
            if (d < towardCentre.distance && std::fabs(v->x) < std::fabs(x) && std::fabs(v->z) < std::fabs(z)) {
                towardCentre = {d, v->y, b};
            }
            if (d <= 8.0f) {
                if (!isVehicleType(v->type)) {
                    reportError("Bogus Vehicle! (autopilot)");
                    continue;
                }
                Candidate& c = byType[vehicleTypeIndex(v->type)];
                if (d < c.distance) {
                    c = {d, vehicleAimHeight(*v), b};
                }
            }
        }
    }

    auto of = [&byType](VehicleType type) -> const Candidate& { return byType[vehicleTypeIndex(type)]; };
    const Candidate& tank = of(VehicleType::tank);
    const Candidate& helo = of(VehicleType::helo);
    // The strongest threats first, whatever their distance within 8.
    const VehicleType priority[] = {VehicleType::hero, VehicleType::mechaG, VehicleType::hunter, VehicleType::maser,
                                    VehicleType::launcher};
    for (VehicleType type : priority) {
        if (of(type).found()) {
            return {of(type), vehicleTypeIndex(type)};
        }
    }
    if (building.distance < tank.distance && building.distance < helo.distance) {
        Candidate c = building;
        c.height += 0.5f;
        return {c, kClassBuilding};
    }
    if (helo.distance < tank.distance) {
        return {helo, vehicleTypeIndex(VehicleType::helo)};
    }
    if (tank.found() && of(VehicleType::bomber).distance < tank.distance) {
        return {of(VehicleType::bomber), vehicleTypeIndex(VehicleType::bomber)};
    }
    if (tank.found() && of(VehicleType::fighter).distance < tank.distance) {
        return {of(VehicleType::fighter), vehicleTypeIndex(VehicleType::fighter)};
    }
    if (tank.found()) {
        return {tank, vehicleTypeIndex(VehicleType::tank)};
    }
    if (towardCentre.found()) {
        return {towardCentre, kClassBuilding};
    }
    return {nearest, kClassBuilding};
}

// A goal behind a building, a tree or a tall object would keep the monster
// pushing into it for ever. After that many refused steps in a row it turns
// a quarter away from the goal and walks on for a while; while the detour is
// refused too, each further one turns it a quarter more, up to three, and
// it attacks whatever still holds it (a monster boxed in by buildings on
// every side gets out only through one of them).
constexpr int kStepsBeforeDetour = 100;
constexpr int kDetourFrames = 40;

// The turn away from the goal (radians) while the monster walks around
// what stops it, 0 when it follows its goal; counts the detour down.
float detourTurn(Monster& m)
{
    if (m.detourFrames == 0 && m.blockedSteps >= kStepsBeforeDetour) {
        m.detourFrames = kDetourFrames;
    }
    if (m.detourFrames == 0) {
        return 0.0f;
    }
    --m.detourFrames;
    const int quarters = 1 + std::max(0, m.blockedSteps - kStepsBeforeDetour) / kDetourFrames % 3;
    return static_cast<float>(quarters) * (kPi / 2.0f);
}

bool headingFor(int goalClass)
{
    return goalClass == kClassMechaG || goalClass == kClassBuilding;
}

void chooseWalk(Monster& m, int goalClass, float distance, int delta)
{
    const int turn = std::abs(delta);
    const bool bigGoal = headingFor(goalClass);
    // Those on foot and those that fly share the first three rules.
    auto groundRules = [&]() {
        if (m.energy > 5.0f && !bigGoal && (turn < 3 || distance < 1.0f)) {
            m.forward = 1;
        } else if (bigGoal && turn < 5 && distance > 3.0f) {
            m.forward = 1;
        } else if (bigGoal && turn < 5 && distance < 0.75f) {
            m.backward = 1;
        } else {
            return false;
        }
        return true;
    };
    if (!isMonsterType(m.type)) {
        return;
    }
    switch (monsterInfo(m.type).walk) {
    case MonsterWalk::ground:
        groundRules();
        break;
    case MonsterWalk::drifts:
        if ((goalClass == kClassMechaG || goalClass == kClassHunter || goalClass == kClassBuilding) &&
            distance < 0.2f) {
            break;
        }
        if (m.energy > 5.0f && (turn < 10 || distance < 4.0f)) {
            m.forward = 1;
        }
        break;
    case MonsterWalk::flies:
        if (groundRules()) {
            break;
        }
        if (bigGoal && turn < 5 && distance < 1.0f) {
            break; // hover over it
        }
        m.forward = 1;
        break;
    }
}

} // namespace

Monster& autopilot(Monster& out, float x, float z, Monster monster)
{
    GameState& g = gameState();
    const Goal goal = chooseGoal(g, x, z);
    const bool anything = goal.target.found();
    const float turnAway = detourTurn(monster);
    const bool detour = turnAway != 0.0f;

    // With nothing on the plane there is no direction to want: the monster
    // keeps its heading and tilt.
    int delta = 0;
    if (anything) {
        float b = goal.target.bearing + turnAway;
        if (b < 0.0f) {
            b += kTwoPi;
        } else if (b > kTwoPi) {
            b -= kTwoPi;
        }
        int h = monster.heading + 1800;
        if (h > 3600) {
            h -= 3600;
        }
        delta = static_cast<int>(b * kRadToTenths - static_cast<float>(h));
        if (delta > 1800) {
            delta -= 3600;
        } else if (delta < -1800) {
            delta += 3600;
        }
        delta /= 15;
        const int limit = static_cast<int>(0.75f * monster.turnRate);
        if (delta > limit) {
            delta = limit;
        } else if (delta < -limit) {
            delta = -limit;
        }
        monster.heading += delta;
    }
    // Only the player's monster leans into its turns on screen.
    if (&out == &g.player) {
        g.steer = g.steer * 0.8f - static_cast<float>(delta) * 0.05f * 0.2f;
    }

    const float distance = goal.target.distance;
    if (detour) {
        monster.forward = 1;
        if (monster.energy > 15.0f && monster.blockedSteps > 0) {
            monster.attacking = 1;
        }
    } else {
        if (monster.energy > 15.0f && std::abs(delta) < 6 && distance < 3.5f) {
            monster.attacking = 1;
        }
        chooseWalk(monster, goal.goalClass, distance, delta);
    }

    if (anything) {
        const float dy = monster.bodyTop - 0.1f - goal.target.height;
        float dd = monster.forward ? distance - 1.3f : distance - 0.6f;
        if (dd <= 0.0f) {
            dd = 0.0001f;
        }
        const float wanted = det::atan(dy / dd) * kRadToTenths;
        const int step = static_cast<int>(std::fabs(wanted - static_cast<float>(monster.tilt))) / 15;
        if (static_cast<float>(monster.tilt) < wanted) {
            monster.tilt += step;
        } else {
            monster.tilt -= step;
        }
    }

    monster.moved = 1;
    out = monster;
    return out;
}

} // namespace stompwick
