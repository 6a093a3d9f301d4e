// The fixed objects' classes and the building types, and what each one is.
// A new building type gets its enumerator here, its row in kBuildingTypes
// (object_types.cpp) and its model in drawBuilding (the compiler names that
// switch); anything it does on its own goes in updateTrees.
#pragma once

#include "game/vehicle_types.h"

namespace stompwick {

// The values are those of tree.data's second column.
enum class TreeClass : signed char {
    tree = 0,
    building = 1,
    water = 2,
    hill = 3,
};

constexpr bool isTreeClass(int value)
{
    return value >= 0 && value <= 3;
}

// A Tree's type is a number within its class: a building type, a water or
// a hill tile, or for a tree 0 for a conifer and anything else for a leafy
// one.
constexpr int kWaterTileCount = 5;
constexpr int kHillTileCount = 13;
// In tree.data, a whole hill: the level reset lays it out as nine tiles.
constexpr int kWholeHill = 13;

// The values are those of tree.data's third column for a building. There is
// no type 35.
enum class BuildingType : signed char {
    block = 0,
    tallBlock = 1,
    tanBlock = 2,
    pylon = 3,
    silo = 4,
    peakHouse = 5,
    redSignShop = 6,
    pyramid = 7,
    shed = 8,
    waterTower = 9,
    mast = 10,
    chimneys = 11,
    brownBlock = 12,
    peakHouseTurned = 13,
    funnelTower = 14,
    redCottage = 15,
    yellowCottage = 16,
    blueCottage = 17,
    greyBlock = 18,
    house = 19,
    crossHouse = 20,
    porchHouse = 21,
    greyOffice = 22,
    lightGreyOffice = 23,
    whiteOffice = 24,
    dish = 25,
    screenLeft = 26,
    screenRight = 27,
    blueSignShop = 28,
    fountain = 29,
    greyShed = 30,
    maserPad = 31,
    heloPad = 32,
    flameColumn = 33,
    lowBlueOffice = 34,
    midBlueOffice = 36,
    signOffice = 37,
};
// One past the highest building type.
constexpr int kBuildingTypeEnd = 38;

constexpr int buildingTypeNumber(BuildingType type)
{
    return static_cast<int>(type);
}

// The building type a Tree's type number names, whether or not there is one.
constexpr BuildingType asBuildingType(int number)
{
    return static_cast<BuildingType>(static_cast<signed char>(number));
}

struct BuildingTypeInfo {
    BuildingType type;
    bool exists;         // false for the gap in the numbers
    float height;         // a Tree's top: projectiles' and flyers' measure of it
    float beamHalfHeight; // how near a monster's beam must come to its middle
    int debrisLayers;     // layers of the burst when it collapses
    bool pad;             // brings its vehicle at the level reset
    VehicleType padVehicle;
};

// True for a number that names a building type.
bool isBuildingType(int number);

// The row of that number; a number that names no building type gets the
// values every unknown building has always had.
const BuildingTypeInfo& buildingInfo(int number);

inline const BuildingTypeInfo& buildingInfo(BuildingType type)
{
    return buildingInfo(buildingTypeNumber(type));
}

// Height value of a fixed object of that class and type number. Reports an
// unknown class and gives 0 for it.
float buildingHeight(TreeClass objectClass, int type);

// The same for a class number as read from a file, checked before it is
// taken as a class.
float objectHeight(int objectClass, int type);

} // namespace stompwick
