// The first city. x runs east, z north; the monster starts at the origin
// looking north, and the Overview camera looks at the plane from the south.
//
//   forest and hills (NW)      park, lake and river (N/NE)      farm (NE)
//   suburbs (W)          downtown (centre)      industry, power station (E)
//   army base (SW)       suburbs (S)            pylon line (far E)
#pragma once

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "city_plan.h"
#include "city_terrain.h"

namespace stompwick::levelgen {

struct Lot {
    int type;
    double dx;
    double dz;
};

template <typename T>
const T& pick(CityPlan& plan, const std::vector<T>& from)
{
    return from[static_cast<std::size_t>(plan.random.below(static_cast<int>(from.size())))];
}

// One try at a random spot in [x0, x1] by [z0, z1]. The two draws are
// separate statements: the order in which a call's arguments are evaluated
// differs between compilers, and the city must not.
inline bool scatter(CityPlan& plan, int kind, int type, double x0, double x1, double z0, double z1)
{
    const double x = plan.random.range(x0, x1);
    const double z = plan.random.range(z0, z1);
    return plan.tryPlace(kind, type, x, z);
}

// ---------------------------------------------------------------- roads

inline void layRoads(CityPlan& plan)
{
    // The two avenues: west to east from the last suburban street through
    // downtown to the power station's door, and south to north from the
    // last street of the southern suburbs to the park gate.
    plan.roadAlongX(1.5, -18, 22.5);
    plan.roadAlongZ(1.5, -17.5, 10);

    // Downtown street grid: blocks of 3 around the plaza at the origin.
    for (double x : {-4.5, -1.5, 1.5, 4.5}) {
        plan.roadAlongZ(x, -4.5, 7.5);
    }
    for (double z : {-4.5, -1.5, 1.5, 4.5, 7.5}) {
        plan.roadAlongX(z, -4.5, 4.5);
    }
    // The plaza, paved where the monster stands at a level reset.
    for (double x = -1; x <= 1; x += 0.5) {
        for (double z = -1; z <= 1; z += 0.5) {
            plan.addRoad(x, z, kPlainPlaza);
        }
    }

    // Park paths: from the gate up to the pyramid at the north end of the
    // park, with a branch west to the second pyramid (layPark puts both
    // right at the ends of their paths).
    for (double z = 10.5; z <= 19.5; z += 0.5) {
        plan.addRoad(1.5, z, kPlainPath);
    }
    for (double x = -2; x <= 1; x += 0.5) {
        plan.addRoad(x, 15, kPlainPath);
    }

    // Western suburbs, and the base road that leaves the middle street.
    for (double x : {-10.0, -14.0, -18.0}) {
        plan.roadAlongZ(x, -5, 8);
    }
    plan.roadAlongZ(-14, -12.5, -5.5);
    plan.roadAlongX(-12.5, -21, -14);

    // Southern suburbs.
    for (double z : {-9.5, -13.5, -17.5}) {
        plan.roadAlongX(z, -5, 9);
    }

    // Industry; its eastern street goes on north as the lane to the farm.
    plan.roadAlongZ(10.0, -5, 7);
    plan.roadAlongZ(16.0, -5, 13);
}

// ---------------------------------------------------------------- downtown

inline void layDowntown(CityPlan& plan)
{
    // The picture screen faces the plaza (and the Overview camera) from the
    // south; the left half (26) stands west of the right half (27) so that a
    // viewer on the plaza sees one picture.
    plan.place(kBuilding, 26, -0.4, -2.2);
    plan.place(kBuilding, 27, 0.4, -2.2);
    plan.place(kBuilding, 12, -0.8, -3.6);
    plan.place(kBuilding, 2, 0.0, -3.6);
    plan.place(kBuilding, 0, 0.8, -3.6);

    // The shop block west of the plaza, its signs turning over the streets.
    const std::vector<Lot> shops = {{6, -0.7, -0.7}, {28, 0.6, -0.6}, {28, -0.6, 0.6}, {6, 0.55, 0.7}};
    for (const Lot& lot : shops) {
        plan.place(kBuilding, lot.type, -3 + lot.dx, 0 + lot.dz);
    }

    // Every tower type stands at least once, on the blocks nearest the
    // plaza; the rest of each block is drawn from the skyline's mix.
    const std::vector<int> firstTowers = {1, 14, 22, 23, 24, 34, 36, 37, 1, 22, 37, 14};
    const std::vector<int> tallMix = {1, 1, 14, 22, 23, 24, 34, 36, 36, 37, 37, 24, 23};
    const std::vector<int> lowMix = {0, 2, 12, 1, 22, 34, 34, 36, 2, 12};
    std::size_t next = 0;
    const double lotOffsets[3] = {-0.8, 0.0, 0.8};
    for (double bz : {3.0, 0.0, -3.0, 6.0}) {
        for (double bx : {0.0, 3.0, -3.0}) {
            if ((bx == 0 && bz == 0) || (bx == 0 && bz == -3) || (bx == -3 && bz == 0)) {
                continue; // the plaza, the screen block and the shop block
            }
            const bool outer = bz == 6.0 || bz == -3.0;
            for (double dz : lotOffsets) {
                for (double dx : lotOffsets) {
                    if (dx == 0 && dz == 0) {
                        continue; // a courtyard inside every block
                    }
                    int type;
                    if (next < firstTowers.size()) {
                        type = firstTowers[next++];
                    } else {
                        type = pick(plan, outer ? lowMix : tallMix);
                    }
                    plan.place(kBuilding, type, bx + dx, bz + dz);
                }
            }
        }
    }
}

// ---------------------------------------------------------------- suburbs

// Houses on both sides of a street, each with a chance of a leafy tree in
// its garden behind it. alongX says which way the street runs; `at` is its
// fixed coordinate and [from, to] the stretch to build along.
inline void layHouseStreet(CityPlan& plan, bool alongX, double at, double from, double to)
{
    const std::vector<int> houses = {15, 16, 17, 19, 20, 21, 5, 19, 15, 21};
    for (int side : {-1, 1}) {
        for (double s = from; s <= to + 1e-6; s += 1.2) {
            if (plan.random.chance(0.35)) {
                continue; // an empty lot
            }
            int type = pick(plan, houses);
            if (type == 5 && side < 0) {
                type = 13; // the peak houses turn their front to the street
            }
            const double lateral = at + side * 0.85;
            if (alongX) {
                plan.tryPlace(kBuilding, type, s, lateral);
            } else {
                plan.tryPlace(kBuilding, type, lateral, s);
            }
            if (plan.random.chance(0.45)) {
                const double gardenLateral = at + side * 1.65;
                const double gardenAlong = s + plan.random.range(-0.3, 0.3);
                if (alongX) {
                    plan.tryPlace(kTree, 1, gardenAlong, gardenLateral);
                } else {
                    plan.tryPlace(kTree, 1, gardenLateral, gardenAlong);
                }
            }
        }
    }
}

inline void laySuburbs(CityPlan& plan)
{
    // Make sure every kind of house is somewhere before the streets fill
    // up at random.
    const std::vector<Lot> showHouses = {{5, -9.15, -4.0}, {13, -10.85, -2.8}, {15, -9.15, -2.8},
                                         {16, -10.85, -4.0}, {17, -13.15, -4.0}, {19, -14.85, -4.0},
                                         {20, -13.15, -2.8}, {21, -14.85, -2.8}};
    for (const Lot& lot : showHouses) {
        plan.place(kBuilding, lot.type, lot.dx, lot.dz);
    }
    for (double x : {-10.0, -14.0, -18.0}) {
        layHouseStreet(plan, false, x, -4.4, 7.6);
    }
    for (double z : {-9.5, -13.5, -17.5}) {
        layHouseStreet(plan, true, z, -4.6, 8.6);
    }
}

// ---------------------------------------------------------------- industry

// Pylons every 2.6 along a polyline, the spacing carried round its bends.
inline void layPylonLine(CityPlan& plan, const std::vector<std::pair<double, double>>& points)
{
    const double spacing = 2.6;
    double start = 0; // distance into the current leg of the next pylon
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const auto [ax, az] = points[i];
        const auto [bx, bz] = points[i + 1];
        const double length = std::hypot(bx - ax, bz - az);
        double t = start;
        for (; t <= length + 1e-6; t += spacing) {
            plan.place(kBuilding, 3, ax + (bx - ax) * t / length, az + (bz - az) * t / length);
        }
        start = t - length;
    }
}

inline void layIndustry(CityPlan& plan)
{
    const std::vector<int> yard = {4, 8, 9, 10, 11, 12, 18, 25, 30, 8, 30, 4, 12, 18};
    // The first lots show every industrial type once.
    const std::vector<int> firsts = {4, 8, 9, 10, 11, 12, 18, 25, 30};
    std::size_t next = 0;
    for (double street : {10.0, 16.0}) {
        for (int side : {-1, 1}) {
            for (double z = -4.5; z <= 6.6; z += 1.0) {
                if (next < firsts.size()) {
                    if (plan.tryPlace(kBuilding, firsts[next], street + side * 0.9, z)) {
                        ++next;
                    }
                    continue;
                }
                if (plan.random.chance(0.25)) {
                    continue;
                }
                plan.tryPlace(kBuilding, pick(plan, yard), street + side * 0.9, z);
            }
            // A back row of silos and tanks.
            for (double z = -4.5; z <= 6.6; z += 1.5) {
                if (plan.random.chance(0.5)) {
                    plan.tryPlace(kBuilding, plan.random.chance(0.6) ? 4 : 9, street + side * 1.85, z);
                }
            }
        }
    }

    // The power station at the end of the avenue, where the pylons start.
    plan.place(kBuilding, 11, 19.5, 2.6);
    plan.place(kBuilding, 11, 20.3, 2.6);
    plan.place(kBuilding, 11, 21.1, 2.6);
    plan.place(kBuilding, 4, 19.6, 0.4);
    plan.place(kBuilding, 4, 20.4, 0.4);
    plan.place(kBuilding, 18, 23.1, 1.5);
    plan.place(kBuilding, 12, 21.2, 0.4);

    // The pylon line leaves the power station both ways across the
    // country: north towards the river, south past the ridge.
    layPylonLine(plan, {{23.5, 4.2}, {23.5, 14.0}, {19.5, 19.8}});
    layPylonLine(plan, {{23.5, -1.5}, {23.5, -11.0}, {18.5, -19.5}});
}

// ---------------------------------------------------------------- farm

// The farm north of the industry, at the end of its lane: the farmhouse
// closes the lane, barns and silos stand either side of the yard, and an
// orchard fills the field to the east.
inline void layFarm(CityPlan& plan)
{
    plan.place(kBuilding, 19, 16.0, 13.6);
    plan.place(kBuilding, 8, 17.0, 12.3);
    plan.place(kBuilding, 30, 15.0, 12.3);
    plan.place(kBuilding, 4, 17.0, 13.4);
    plan.place(kBuilding, 9, 15.0, 13.4);
    for (double z = 9.4; z <= 11.0 + 1e-6; z += 0.8) {
        for (double x = 18.4; x <= 20.8 + 1e-6; x += 0.8) {
            plan.tryPlace(kTree, 1, x, z);
        }
    }
}

// ---------------------------------------------------------------- park, lake, river

inline void layPark(CityPlan& plan)
{
    const double lakeX = 6.5, lakeZ = 16.5, lakeRx = 3.1, lakeRz = 2.4;
    // The river leaves the lake to the north-east, diagonally on the grid.
    const double riverAx = 8.3, riverAz = 18.3, riverBx = 13.7, riverBz = 23.7;
    const Shape wet = [=](double x, double z) {
        const double ex = (x - lakeX) / lakeRx, ez = (z - lakeZ) / lakeRz;
        if (ex * ex + ez * ez <= 1.0) {
            return true;
        }
        const double vx = riverBx - riverAx, vz = riverBz - riverAz;
        // The river's mouth and end fall on tile corners; a little slack
        // keeps those corners wet whatever the rounding, so that the river
        // ends in a point of three joined triangles.
        const double slack = 1e-6;
        double t = ((x - riverAx) * vx + (z - riverAz) * vz) / (vx * vx + vz * vz);
        if (t < -slack || t > 1 + slack) {
            return false;
        }
        const double px = riverAx + t * vx - x, pz = riverAz + t * vz - z;
        return std::hypot(px, pz) <= 0.65;
    };
    layWater(plan, lakeX, lakeZ, -6, 14, -5, 14, wet);

    plan.place(kBuilding, 29, -0.5, 12.5);
    plan.place(kBuilding, 29, -0.5, 18.2);
    plan.place(kBuilding, 7, -2.6, 15.0);
    plan.place(kBuilding, 7, 1.5, 20.1);
    plan.place(kBuilding, 0, 3.0, 11.2);
    plan.place(kBuilding, 2, -2.6, 11.2);

    for (int i = 0; i < 60; ++i) {
        scatter(plan, kTree, 1, -4.5, 12.5, 10.0, 23.5);
    }
}

// ---------------------------------------------------------------- forest and hills

inline void layHillsAndForest(CityPlan& plan)
{
    layWholeHill(plan, -8.4, 13.2);
    layWholeHill(plan, -13.8, 21.0);
    layWholeHill(plan, 9.0, -21.6);

    // An L-shaped hill among the conifers ...
    const std::set<std::pair<int, int>> ell = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}};
    layShapedHill(plan, -21.0, 12.0, ell);
    // ... and a long ridge with a spur to either side in the south-east
    // country.
    const std::set<std::pair<int, int>> ridge = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {2, 1}, {2, -1}};
    layShapedHill(plan, 13.0, -14.0, ridge);

    for (int i = 0; i < 150; ++i) {
        scatter(plan, kTree, 0, -24.0, -6.0, 10.0, 24.0);
    }
}

// ---------------------------------------------------------------- army base

inline void layArmyBase(CityPlan& plan)
{
    for (double x : {-20.0, -19.0, -18.0}) {
        plan.place(kBuilding, 31, x, -11.5); // maser pads
        plan.place(kBuilding, 32, x, -13.5); // helo pads
        plan.place(kBuilding, x == -19.0 ? 30 : 8, x, -15.0);
    }
    plan.place(kBuilding, 10, -16.4, -11.4);
    plan.place(kBuilding, 25, -15.2, -11.4);
    plan.place(kBuilding, 9, -16.5, -13.6);
    plan.place(kBuilding, 18, -15.4, -13.6);
    for (double x = -21.0; x <= -14.6; x += 0.6) {
        plan.tryPlace(kTree, 0, x, -16.5);
    }
}

// ---------------------------------------------------------------- country and garrison

inline void layCountry(CityPlan& plan)
{
    // Loose trees between the districts.
    for (int i = 0; i < 40; ++i) {
        scatter(plan, kTree, 1, -8.0, -5.0, -8.0, 9.5);
    }
    for (int i = 0; i < 30; ++i) {
        scatter(plan, kTree, i % 3 == 0 ? 0 : 1, 11.0, 22.0, -22.0, -8.0);
    }
}

inline void layGarrison(CityPlan& plan)
{
    // Ground units wait on the roads, clear of every building; helos and
    // the fighter hold over open ground.
    constexpr int tank = 0, maser = 1, helo = 2, launcher = 7, fighter = 8;
    plan.station(tank, -7.0, 1.5);
    plan.station(tank, 7.0, 1.5);
    plan.station(tank, 1.5, -7.0);
    plan.station(tank, 1.5, 9.0);
    plan.station(tank, -14.0, -8.0);
    plan.station(tank, -16.5, -12.5);
    plan.station(tank, 12.5, 1.5);
    plan.station(tank, -12.0, 1.5);
    plan.station(launcher, 10.0, -3.0);
    plan.station(launcher, 16.0, 5.0);
    plan.station(launcher, 1.5, -12.0);
    plan.station(launcher, -18.0, 6.0);
    plan.station(maser, -20.0, -12.5);
    plan.station(maser, 6.0, -9.5);
    plan.station(helo, -6.5, 9.8);
    plan.station(helo, 11.0, -8.0);
    plan.station(helo, -7.0, -7.0);
    plan.station(fighter, -2.0, -24.0);
}

inline void layCity(CityPlan& plan)
{
    layRoads(plan);
    layPark(plan);
    layHillsAndForest(plan);
    layDowntown(plan);
    layArmyBase(plan);
    layIndustry(plan);
    layFarm(plan);
    laySuburbs(plan);
    layCountry(plan);
    plan.trimDeadEnds();
    layGarrison(plan);
}

} // namespace stompwick::levelgen
