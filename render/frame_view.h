// What a picture shows, as a value: everything the frame and the overlays
// read, copied out of the game after a step (render/frame_view_build.h).
// Drawing takes a FrameView and nothing else of the game, so a picture can
// neither change the game nor depend on when it is drawn; a picture between
// two steps draws blend(before, after, t) (render/blend.h), another value.
//
// The records are the game's in what they say (positions relative to the
// player's monster, a Monster's headings in tenths of a degree, a vehicle's
// in radians) but hold no pointers: each moving one carries the stable id of
// the game record it was copied from, and a vehicle's beam knows its target
// by where it stands.
#pragma once

#include <cstdint>
#include <vector>

#include "game/bindings.h"
#include "game/menu.h"
#include "game/records.h"
#include "game/touch.h"

namespace stompwick {

// Another monster on the plane (a Target).
struct MonsterRecord {
    RecordId id = 0;
    float x = 0, z = 0;
    Monster monster;
};

// A unit of the army, or a wreck (whose `reload` is its age).
struct VehicleRecord {
    RecordId id = 0;
    float x = 0, y = 0, z = 0;
    float dx = 0, dz = 0;
    float maxRange = 0;
    float minRange = 0;
    float standOff = 0;
    float distance = 0;
    float heading = 0; // radians
    float speed = 0;
    float jitterX = 0, jitterY = 0, jitterZ = 0;
    int reload = 0;
    int firing = 0;
    int hitPoints = 0;
    int steps = 0;
    VehicleType type = VehicleType::tank;
    signed char variant = 0;
};

struct ProjectileRecord {
    RecordId id = 0;
    float x = 0, y = 0, z = 0;
    float vx = 0, vy = 0, vz = 0;
    signed char age = 0;
    ProjectileKind kind = ProjectileKind::ballistic;
};

struct BlastRecord {
    RecordId id = 0;
    float x = 0, y = 0, z = 0;
    int age = 0;
};

// A fixed object: a tree, a building, a water tile or a hill piece.
struct SceneryRecord {
    float x = 0, y = 0, z = 0;
    float distance = 0;
    float bearing = 0;
    float top = 0;
    int counter = 0;
    int fallDirection = 0;
    TreeClass kind = TreeClass::tree;
    signed char type = 0;
    signed char intact = 0;
};

// The camera a view looks through: the view and the angles, in tenths of a
// degree, that the frame turns the scene by.
struct FrameCamera {
    ViewCode view = ViewCode::overview;
    float azimuth = 0.0f;
    float elevation = 0.0f;
};

struct FrameView {
    // Whether the view was built from a game at all; a default FrameView
    // draws an empty plane.
    bool built = false;

    // Mode and screen.
    int playing = 0;
    int choosing = 0;
    int dailyChoice = 0; // the choice screen is for the daily city
    int paused = 0;
    int helpShown = 0;
    int soundOn = 0;
    int soundUnavailable = 0;
    int musicOn = 0;
    int monstersJoined = 0;

    // Scalars of the picture.
    DetailLevel detail = DetailLevel::low;
    int christmas = 0;
    int gameFrame = 0;
    int mapScale = 0;
    float steer = 0;
    // The renderer's flicker restarts from these (render/draw_random.h).
    std::uint32_t randomSeed = 0;
    int levelResets = 0;

    // The camera: the view shown (render/views.h) and the state it is set
    // up from.
    ViewCode shownView = ViewCode::overview;
    float cameraAzimuth = 0, cameraElevation = 0;
    float armyEyeHeight = 0, armyEyeAngle = 0, armyEyeDistance = 0;
    float planeOriginX = 0, planeOriginZ = 0;

    // The world, each kind in the game's list order.
    Monster player;
    std::vector<MonsterRecord> monsters;
    std::vector<VehicleRecord> vehicles;
    std::vector<VehicleRecord> wrecks;
    std::vector<ProjectileRecord> projectiles;
    std::vector<BlastRecord> blasts;
    std::vector<Fire> fires;
    // The fixed objects near the monster, and all of them (the Map view's);
    // `anyScenery` is whether the level has any at all.
    std::vector<SceneryRecord> nearScenery;
    std::vector<SceneryRecord> scenery;
    bool anyScenery = false;
    // The road table without its end mark.
    std::vector<RoadSegment> roads;

    // The screen over the game, if one is open (game/menu.h lays it out),
    // and the volume's note after a volume key.
    bool menuOpen = false;
    MenuPage menuPage;
    bool volumeNoteShown = false;
    MenuPage volumeNotePage;
    // The touch controls over a game (game/touch.h).
    TouchPicture touch;

    // What the overlays write.
    int killCount[kVehicleTypeCount] = {};
    HighScoreEntry highScores[kMonsterTypeCount][kHighScorePlaces];
    Bindings bindings;
};

// The camera of the view's shown view: the Monster view turns the world
// under the eye and looks down, the Army and Map views need no turn, the
// Overview keeps the state's angles (as the game settles it in its step).
FrameCamera frameCamera(const FrameView& view);

} // namespace stompwick
