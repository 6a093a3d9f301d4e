// The records of everything on the plane and the codes they carry: plain
// values that the renderer and the overlays read as well as the game. The
// one game-wide state and its lists are in game/game_state.h; only these
// record types are here, so that a layer that draws can see them without
// seeing the state it must not change.
//
// Every record that is drawn between steps carries an `id`: a number of its
// kind given when it is created and never reused in a process, so that two
// pictures of the world can tell one record from another without its
// address (which a new record may take over). The id is not part of the
// game: nothing in the simulation reads it, and the checksums leave it out.
#pragma once

#include <cstdint>

#include "game/monster_types.h"
#include "game/object_types.h"
#include "game/vehicle_types.h"

namespace stompwick {

// ---------------------------------------------------------------- codes


enum class ProjectileKind : signed char {
    ballistic = 0,   // falls under gravity: shells, bombs, debris
    straightShot = 1,
    techsShot = 2,
    burningSpot = 3, // feeds the fire table
    heroShot = 4,
    scorchPoint = 5,
    droplet = 6,
};

// Ordered: each level draws all that the one below it does and more.
enum class DetailLevel : int {
    vector = -1,
    low = 0,
    medium = 1,
    high = 2,
};

constexpr int detailValue(DetailLevel detail)
{
    return static_cast<int>(detail);
}

// Whether a value (a file's, a setting's, a menu's) names a level.
constexpr bool isDetailValue(int value)
{
    return value >= detailValue(DetailLevel::vector) && value <= detailValue(DetailLevel::high);
}

// The views; the values are those of recordings and of the keys' order.
enum class ViewCode : int {
    overview = 0,
    monster = 1,
    army = 2,
    map = 4,
};

constexpr int viewValue(ViewCode view)
{
    return static_cast<int>(view);
}

// Whether a value (a file's, a setting's) names a view.
constexpr bool isViewValue(int value)
{
    return value == viewValue(ViewCode::overview) || value == viewValue(ViewCode::monster) ||
           value == viewValue(ViewCode::army) || value == viewValue(ViewCode::map);
}

// Tenths of a degree to radians.
constexpr float kTenthDegree = 0.0017453292f;
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831853f;

// ---------------------------------------------------------------- records

// See the top of the file; 0 is no record's (one built other than by
// newRecord).
using RecordId = std::uint32_t;

struct VapourPuff {
    float x = 0, y = 0, z = 0; // offset from the monster
    float size = 0;            // sin(phase) x 0.2
    float phase = 0;
};

constexpr int kPuffCount = 45;

struct Monster {
    VapourPuff puffs[kPuffCount];
    float energy = 0;
    float swayX = 0;
    float swayY = 0;
    float speed = 0;
    float turnRate = 0;
    float walkCost = 0;
    float bodyTop = 0;
    float reach = 0;
    float bodyBottom = 0;
    float regen = 0;
    int walkCounter = 0;
    int seed = 0;
    int heading = 0; // tenths of a degree, 0..3599 at the end of a frame
    int tilt = 0;    // tenths of a degree, -400..400
    int score = 0;
    int deathCounter = 0;
    int deadFrames = 0;
    MonsterType type = MonsterType::googelon;
    int dead = 0;
    int attacking = 0;
    int forward = 0;
    int backward = 0;
    int moved = 0;
    int blockedSteps = 0; // steps refused in a row by something in the way
    int detourFrames = 0; // frames the autopilot still walks around it
};

struct Target {
    Monster monster;
    Target* next = nullptr;
    float x = 0, z = 0; // relative to the player's monster
    RecordId id = 0;
};

struct Vehicle {
    Vehicle* next = nullptr;
    Monster* target = nullptr;
    float x = 0, y = 0, z = 0;
    float dx = 0, dz = 0;
    float maxRange = 0;
    float minRange = 0;
    float standOff = 0;
    float distance = 0;
    float heading = 0; // radians
    float speed = 0;
    float jitterX = 0, jitterY = 0, jitterZ = 0;
    int reload = 0; // for a wreck: its age
    int firing = 0;
    int hitPoints = 0;
    int steps = 0;
    VehicleType type = VehicleType::tank;
    signed char variant = 0;
    RecordId id = 0;
};

struct Projectile {
    Projectile* next = nullptr;
    Monster* owner = nullptr;
    float x = 0, y = 0, z = 0;
    float vx = 0, vy = 0, vz = 0;
    signed char age = 0;
    ProjectileKind kind = ProjectileKind::ballistic;
    RecordId id = 0;
};

struct Explosion {
    Explosion* next = nullptr;
    Monster* owner = nullptr;
    float x = 0, y = 0, z = 0;
    int age = 0;
    RecordId id = 0;
};

struct Tree {
    Tree* next = nullptr;
    float x = 0;
    float y = 0;
    float z = 0;
    float distance = 0;
    float bearing = 0;
    float top = 0;
    int counter = 0;
    int fallDirection = 0;
    TreeClass kind = TreeClass::tree;
    signed char type = 0; // its number within the class (see object_types.h)
    signed char intact = 0;
};

struct Fire {
    float x = 0, z = 0;
    float width = 0, depth = 0, height = 0;
    float glow = 0;
};

struct RoadSegment {
    float x = 0, z = 0;
    signed char kind = 0;
};
constexpr signed char kRoadEndMark = 10;

constexpr int kNameFieldSize = 256;
struct HighScoreEntry {
    int score = 0;
    char name[kNameFieldSize] = {};
};

constexpr int kHighScorePlaces = 3;

} // namespace stompwick
