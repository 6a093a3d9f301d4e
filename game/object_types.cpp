/*
 * Holds one constant row of values per building number and answers lookups into it, including for
 * numbers that name no building. buildingInfo hands out the row, buildingHeight picks a height by
 * the object's class and goes to the row only for buildings, and objectHeight checks a raw class
 * number before passing it on. The table is indexed directly by number, so its row order is
 * verified at compile time. Nothing here changes at run time.
 */
#include "game/object_types.h"

#include "game/report.h"

namespace stompwick {

namespace {

using B = BuildingType;
using V = VehicleType;

// What a number that names no building has: a plain block's values.
constexpr BuildingTypeInfo kUnknownBuilding = {B::block, false, 0.0f, 0.5f, 3, false, V::tank};

// clang-format off
constexpr BuildingTypeInfo kBuildingTypes[kBuildingTypeEnd] = {
    // type                 exists height  beam  debris pad    vehicle
    {B::block,              true,  0.0f,   0.5f, 3,     false, V::tank},
    {B::tallBlock,          true,  0.8f,   0.8f, 5,     false, V::tank},
    {B::tanBlock,           true,  0.0f,   0.5f, 3,     false, V::tank},
    {B::pylon,              true,  0.0f,   0.5f, 3,     false, V::tank},
    {B::silo,               true,  0.0f,   0.5f, 3,     false, V::tank},
    {B::peakHouse,          true,  -0.2f,  0.3f, 3,     false, V::tank},
    {B::redSignShop,        true,  -0.2f,  0.3f, 3,     false, V::tank},
    {B::pyramid,            true,  0.0f,   0.5f, 3,     false, V::tank},
    {B::shed,               true,  0.0f,   0.5f, 3,     false, V::tank},
    {B::waterTower,         true,  0.2f,   0.5f, 3,     false, V::tank},
    {B::mast,               true,  0.0f,   0.5f, 3,     false, V::tank},
    {B::chimneys,           true,  0.8f,   0.8f, 5,     false, V::tank},
    {B::brownBlock,         true,  0.0f,   0.5f, 3,     false, V::tank},
    {B::peakHouseTurned,    true,  -0.2f,  0.3f, 3,     false, V::tank},
    {B::funnelTower,        true,  0.8f,   0.8f, 5,     false, V::tank},
    {B::redCottage,         true,  0.0f,   0.5f, 3,     false, V::tank},
    {B::yellowCottage,      true,  0.0f,   0.5f, 3,     false, V::tank},
    {B::blueCottage,        true,  0.0f,   0.5f, 3,     false, V::tank},
    {B::greyBlock,          true,  0.0f,   0.5f, 3,     false, V::tank},
    {B::house,              true,  0.0f,   0.5f, 3,     false, V::tank},
    {B::crossHouse,         true,  0.0f,   0.5f, 3,     false, V::tank},
    {B::porchHouse,         true,  0.0f,   0.5f, 3,     false, V::tank},
    {B::greyOffice,         true,  0.8f,   0.8f, 5,     false, V::tank},
    {B::lightGreyOffice,    true,  0.8f,   0.8f, 5,     false, V::tank},
    {B::whiteOffice,        true,  0.8f,   0.8f, 5,     false, V::tank},
    {B::dish,               true,  0.0f,   0.5f, 3,     false, V::tank},
    {B::screenLeft,         true,  0.0f,   0.5f, 3,     false, V::tank},
    {B::screenRight,        true,  0.0f,   0.5f, 3,     false, V::tank},
    {B::blueSignShop,       true,  -0.2f,  0.3f, 3,     false, V::tank},
    {B::fountain,           true,  0.0f,   0.5f, 3,     false, V::tank},
    {B::greyShed,           true,  0.0f,   0.5f, 3,     false, V::tank},
    {B::maserPad,           true,  -0.4f,  0.3f, 3,     true,  V::maser},
    {B::heloPad,            true,  -0.4f,  0.3f, 3,     true,  V::helo},
    {B::flameColumn,        true,  0.0f,   0.5f, 0,     false, V::tank},
    {B::lowBlueOffice,      true,  0.0f,   0.5f, 3,     false, V::tank},
    {asBuildingType(35),    false, 0.0f,   0.5f, 3,     false, V::tank},
    {B::midBlueOffice,      true,  0.0f,   0.5f, 3,     false, V::tank},
    // The tower with the sign is as tall as the others, but its beam box
    // and its debris are those of the low blocks.
    {B::signOffice,         true,  0.8f,   0.5f, 3,     false, V::tank},
};
// clang-format on

constexpr bool rowsInNumberOrder()
{
    // A row's position has to equal its own type number. A row left out is caught too: without the
    // last one, entry 37 would be zero-filled, read as type 0 and fail against 37.
    for (int i = 0; i < kBuildingTypeEnd; ++i) {
        if (buildingTypeNumber(kBuildingTypes[i].type) != i) {
            return false;
        }
    }
    return true;
}
static_assert(rowsInNumberOrder(), "kBuildingTypes is indexed by the type's number");

} // namespace

// The range test comes first so that the table is never read outside 0..37. Number 35 passes it
// and is turned down by its row's `exists` flag.
bool isBuildingType(int number)
{
    return number >= 0 && number < kBuildingTypeEnd && kBuildingTypes[number].exists;
}

// The reference is to a constant that lives as long as the program, so callers may keep it.
// Numbers such as -1 or 38 get the fallback row without a report, while 35 gets its own row.
const BuildingTypeInfo& buildingInfo(int number)
{
    if (number < 0 || number >= kBuildingTypeEnd) {
        return kUnknownBuilding;
    }
    return kBuildingTypes[number];
}

float buildingHeight(TreeClass objectClass, int type)
{
    switch (objectClass) {
    case TreeClass::tree:
        return 0.5f;
    case TreeClass::building:
        return buildingInfo(type).height;
    case TreeClass::water:
        return -0.8f;
    case TreeClass::hill:
        return type == 0 ? -0.4f : -0.6f;
    }
    // Reached only when the enum holds a value outside its four classes, which a cast can produce.
    reportError("invalid building type (buildingHeight)");
    return 0.0f;
}

float objectHeight(int objectClass, int type)
{
    // The check has to run on the int: TreeClass is stored in a signed char, so the cast would
    // turn 257 into 1 and give a building's height.
    if (!isTreeClass(objectClass)) {
        reportError("invalid building type (buildingHeight)");
        return 0.0f;
    }
    return buildingHeight(static_cast<TreeClass>(objectClass), type);
}

} // namespace stompwick
