/*
 * Keeps one constant row of values for each unit type and answers questions from it: a type's row,
 * the type a roll brings, and the widest hit box. Two checks at compile time guard what the
 * lookups rely on, the order of the rows and the separate roll ranges.
 */
#include "game/vehicle_types.h"

#include <algorithm>
#include <climits>

namespace stompwick {

namespace {

// Arrival needs a frame greater than this, so frame 0 already qualifies; a limit of 0 would shut
// it out.
constexpr int kFromTheStart = INT_MIN;

using T = VehicleType;

// clang-format off
constexpr VehicleTypeInfo kVehicleTypes[kVehicleTypeCount] = {
    // type        odds     after  max  arrival y          range       speed   hp
    //             hit box               beam box                         pts  flyer  wreck  jitter tall   aimHigh
    {T::tank,      0,  0,   0,            0, -1, -1,       6, 0.5f,    0.03f,  1,
                   {0.25f, 0.25f, 0.25f},   {true, 0, 0.31f, 0.3f},               5,   false, false, false, false, false},
    {T::maser,     0,  28,  750,          0, -1, -1,       3, 0.5f,    0.036f, 1,
                   {0.25f, 0.25f, 0.25f},   {true, 0, 0.31f, 0.3f},               15,  false, false, true,  false, false},
    {T::helo,      28, 45,  kFromTheStart, 0, -0.2f, 0.2f, 4, 0.5f,    0.045f, 1,
                   {0.375f, 0.375f, 0.35f}, {false, -0.2f, 0.15f, 0.15f},  8,   false, false, false, false, false},
    {T::mechaG,    97, 100, 1250,         2, -0.6f, -0.6f, 4.5f, 0.5f, 0.03f,  50,
                   {0.5f, 0.5f, 1.0f},      {false, 0, 0.25f, 0.55f},      0,   false, true,  true,  true,  true},
    {T::hunter,    92, 97,  2000,         0, -0.2f, 0.2f,  4.5f, 0.5f, 0.036f, 20,
                   {0.3f, 0.3f, 0.2f},      {false, -0.2f, 0.15f, 0.15f},  0,   false, true,  true,  false, false},
    {T::hero,      90, 92,  3000,         2, -0.42f, -0.42f, 4, 0.5f,  0.03f,  100,
                   {0.2f, 0.2f, 1.0f},      {false, 0, 0.2f, 0.55f},       0,   false, true,  false, true,  true},
    {T::bomber,    60, 65,  1000,         1, 1.25f, 1.75f, 1.5f, 0,    0.12f,  1,
                   {0.5f, 0.5f, 0.35f},     {false, 0, 0.5f, 0.4f},        25,  true,  true,  false, false, true},
    {T::launcher,  45, 60,  kFromTheStart, 0, -1, -1,      4, 0.5f,    0.024f, 1,
                   {0.25f, 0.25f, 0.25f},   {true, 0, 0.31f, 0.3f},               10,  false, false, false, false, false},
    {T::fighter,   65, 70,  750,          1, 0.8f, 1.2f,   5, 4.5f,    0.18f,  1,
                   {0.5f, 0.5f, 0.25f},     {false, 0, 0.4f, 0.3f},        20,  true,  true,  false, false, true},
};
// clang-format on

constexpr bool rowsInTypeOrder()
{
    // vehicleInfo uses the type's value as the index. If the maser and helo rows were swapped,
    // index 1 would hold type 2 and the build would stop.
    for (int i = 0; i < kVehicleTypeCount; ++i) {
        if (vehicleTypeIndex(kVehicleTypes[i].type) != i) {
            return false;
        }
    }
    return true;
}
static_assert(rowsInTypeOrder(), "kVehicleTypes is indexed by the type's value");

// Every roll 0..99 brings at most one type.
constexpr bool oddsDoNotOverlap()
{
    // The ranges are half open, so bomber (60 to 65) and fighter (65 to 70) touch, yet roll 65
    // goes to the fighter alone.
    for (int roll = 0; roll < 100; ++roll) {
        int takers = 0;
        for (const VehicleTypeInfo& t : kVehicleTypes) {
            takers += roll >= t.oddsFrom && roll < t.oddsTo ? 1 : 0;
        }
        if (takers > 1) {
            return false;
        }
    }
    return true;
}
static_assert(oddsDoNotOverlap(), "two vehicle types share a roll");

} // namespace

// Indexes without a range check, so a type read from a record has to pass isVehicleType first.
const VehicleTypeInfo& vehicleInfo(VehicleType type)
{
    return kVehicleTypes[vehicleTypeIndex(type)];
}

// A roll of 95 lies in the hunter's range: at frame 2001 it brings a hunter, at frame 2000 still a
// tank. Rolls 70 to 89 belong to no row and bring a tank.
VehicleType arrivingVehicleType(int roll, int gameFrame)
{
    for (const VehicleTypeInfo& t : kVehicleTypes) {
        if (roll >= t.oddsFrom && roll < t.oddsTo && gameFrame > t.arrivesAfter) {
            return t.type;
        }
    }
    return VehicleType::tank;
}

// Height is left out: mechaG's box reaches 1.0 on y but counts here with 0.5.
float widestVehicleHitReach()
{
    float reach = 0;
    for (const VehicleTypeInfo& t : kVehicleTypes) {
        reach = std::max({reach, t.hitBox.x, t.hitBox.z});
    }
    return reach;
}

} // namespace stompwick
