// The army's unit types and what each one is. A new type gets its enumerator
// here, its row in kVehicleTypes (vehicle_types.cpp), and a case in every
// switch over VehicleType the compiler then names (the weapons, the wreck's
// fall, the beam test, the models, the score code).
#pragma once

namespace stompwick {

// The values are those of tank.data and of the kill counts' order.
enum class VehicleType : signed char {
    tank = 0,
    maser = 1,
    helo = 2,
    mechaG = 3,
    hunter = 4,
    hero = 5,
    bomber = 6,
    launcher = 7,
    fighter = 8,
};
constexpr int kVehicleTypeCount = 9;

constexpr VehicleType kAllVehicleTypes[kVehicleTypeCount] = {
    VehicleType::tank,   VehicleType::maser,  VehicleType::helo,     VehicleType::mechaG,  VehicleType::hunter,
    VehicleType::hero,   VehicleType::bomber, VehicleType::launcher, VehicleType::fighter,
};

constexpr int vehicleTypeIndex(VehicleType type)
{
    return static_cast<int>(type);
}

// A record may hold any value a file or a test put there; only these have
// a row in the table.
constexpr bool isVehicleType(int value)
{
    return value >= 0 && value < kVehicleTypeCount;
}

constexpr bool isVehicleType(VehicleType type)
{
    return isVehicleType(vehicleTypeIndex(type));
}

// Half-extents of a box around the unit's position.
struct VehicleBox {
    float x, z, y;
};

// How the monsters' beam finds the unit.
struct VehicleBeamBox {
    // Ground units only burn where the beam meets them: the box is then
    // centred on the unit, lateral on x and z and vertical on y, and must
    // hold the beam's end. The others are caught anywhere along the beam.
    bool atBeamEnd;
    float dy;       // from the unit's y to the middle of the box
    float lateral;  // half-width across the beam
    float vertical; // half-height
};

struct VehicleTypeInfo {
    VehicleType type;

    // Arrival: a roll of 0..99 in [oddsFrom, oddsTo) brings this type once
    // the game is past arrivesAfter frames; a roll no type takes brings a
    // tank. At most maxAtOnce of it are on the plane (0: no limit).
    int oddsFrom, oddsTo;
    int arrivesAfter;
    int maxAtOnce;
    // Its height when it arrives: a uniform draw when the two differ.
    float arrivalYLow, arrivalYHigh;

    float maxRange, minRange;
    float speed;
    int hitPoints;

    VehicleBox hitBox;      // what projectiles and blasts hit
    VehicleBeamBox beamBox; // what a monster's beam hits
    // Scored (and counted as a kill) for a hit scored under the type itself.
    int points;

    bool flyer;       // keeps its course, passes over everything, bursts when shot down
    bool leavesWreck; // lingers as a wreck even when not melted
    bool beamJitter;  // its beam wanders about the target
    bool tall;        // stands in a monster's way whatever its height
    bool aimHigh;     // the autopilot aims half a unit above its position
};

// The row of a type that isVehicleType accepts.
const VehicleTypeInfo& vehicleInfo(VehicleType type);

// The type a roll of 0..99 brings at that frame, before the limits.
VehicleType arrivingVehicleType(int roll, int gameFrame);

// The widest a vehicle's hit box reaches from its position on x or z.
float widestVehicleHitReach();

} // namespace stompwick
