// The records of everything on the plane and the one game-wide state.
//
// The world is a handful of singly linked lists. Every list starts with an
// allocated head record whose only used field is `next`; new records go right
// after the head, so lists are newest first. Walks that remove records keep
// their predecessor. The per-frame tables are flat arrays of value copies
// with a parallel array of pointers back to the live records: read the copy,
// write through the pointer.
//
// Names that say less or other than they mean:
//
// - `player`: the monster at the origin. In a game the player walks it; in
//   the attract mode the autopilot walks it as the demonstration.
// - positions: the player's monster never moves. Walking moves the world
//   under it, so every x, z is relative to it; `planeOriginX/Z` is where
//   the world's own origin has got to.
// - `Target` / `targets`: the other monsters on the plane, driven by the
//   computer; nothing to do with aiming. What a unit aims at is its
//   `Vehicle::target`, a monster (the player's or a Target's).
// - `Vehicle` / `tanks` (the tank list, `freeTanks`): every army unit, of
//   any VehicleType; `kTank` is the one type that is a tank.
// - `slagTanks`: the wrecks, destroyed units of any type, melted or not. A
//   wreck's `reload` is its age in frames.
// - `Tree` / `trees` / `treeTable`: any fixed object, a building, a tree, a
//   water tile or a hill piece. `kind` says which (a TreeClass; only
//   kTreeClass is a tree), `type` the model within the kind.
// - `Projectile` / `projectiles`: shells, shots and debris, but also burning
//   spots, scorch points and droplets (see ProjectileKind).
// - `explosions`: the blasts.
// - headings: a Monster's are tenths of a degree, a Vehicle's radians.
#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "game/bindings.h"
#include "game/clock.h"
#include "game/menu.h"
#include "game/records.h"
#include "game/touch.h"
#include "game/vehicle_types.h"

namespace stompwick {

// ---------------------------------------------------------------- tables

constexpr int kTreeTableSize = 800;
constexpr int kVehicleTableSize = 200;
constexpr int kFireTableSize = 150;


constexpr int kPathFieldSize = 400;
constexpr int kPlayerNameMax = 10;

struct GameState {
    // Mode
    int playing = 0;
    int choosing = 0;
    int paused = 0;
    int soundUnavailable = 0;
    int soundOn = 0;
    int musicOn = 0;
    // Volumes of the effects and the music buses, 0 (silent) to 10. They
    // only scale what S and M let through; the settings keep them.
    int effectsVolume = 8;
    int musicVolume = 8;
    ViewCode view = ViewCode::overview;
    ViewCode previousView = ViewCode::overview;
    DetailLevel detail = DetailLevel::low;
    int christmas = 0;
    int mapScale = 0;
    int monstersJoined = 0;

    // Input
    int mouseX = 0, mouseY = 0;
    int keyForward = 0, keyBackward = 0, keyTurned = 0;
    // The pointer steers only while it is over the surface and the player
    // has not switched pointer steering off.
    int pointerSteering = 1;
    int pointerInside = 1;
    // What each of the game's key codes does.
    Bindings bindings;
    // The gamepad controls held down: a held button or stick acts at
    // every step, as a held key repeats. A stick counts as held past the
    // dead zone (of the axes' 32767).
    std::vector<int> padHeld;
    int padDeadZone = 8000;
    // The fingers on the surface and the touch controls' settings.
    TouchState touch;
    // The help over the game (it pauses, and gives the pause back).
    int helpShown = 0;
    int pausedBeforeHelp = 0;
    // The quit action ran: the platform ends the session after the step.
    int quitRequested = 0;
    // The platform ends the session (Setting::quit): a running game's score
    // reaches the table first.
    int sessionEnding = 0;
    // The screenshot action ran: the platform writes the picture after the
    // step and clears this.
    int screenshotWanted = 0;
    // The screens over the game (game/menu.h). They are on once the
    // platform says so (Setting::inGameScreens), having given up dialogs
    // of its own and Escape as its way out; until then, and in every
    // recording from before them, Escape quits and Start pauses.
    MenuState menu;
    int inGameScreens = 0;
    // Options the platform carries out; the game shows and changes them.
    int fullScreen = 0;
    int frameRateCap = 60; // pictures a second at most
    int pauseOnFocusLoss = 1;
    int muteOnFocusLoss = 0;
    // Only kept for the settings file and shown in Options: the platform
    // shares finished games; the game itself sends nothing.
    int shareScores = 0;
    // Whether to ask the player once to share (Setting::shareQuestion); a
    // session that never said so, every recording from before the
    // question among them, never shows it.
    ShareQuestion shareQuestion = ShareQuestion::never;
    // The page's pointer lock (Options, where the platform is a page): the
    // page locks or lets go as this says, and says when the browser let go.
    int pointerLock = 0;
    // A finished game's score entered the table at this place: the
    // platform asks for the name, and the name that comes renames it.
    int nameWanted = 0;
    int nameWantedType = 0;
    int nameWantedPlace = 0;
    // The entry as it went in, to find it again in a table that other
    // games changed meanwhile: its score and word, and how many entries
    // just like it stood above it.
    int nameWantedScore = 0;
    std::string nameWantedWord;
    int nameWantedTwinsAbove = 0;
    // The UTC day (game/daily.h) of the daily city being played, -1 for
    // any other game.
    int dailyDay = -1;
    // The choice screen starts the daily city ('0' turns it on and off
    // there). A monster chosen then is wanted for today's city: the game
    // does not know the date, so the platform answers with the daily input
    // of that monster and today (game/daily.h). -1: none wanted.
    int dailyChoice = 0;
    int dailyWanted = -1;

    // Time and counters
    Seconds now = 0;
    Seconds lastPauseKey = 0, lastSoundKey = 0, lastMusicKey = 0, lastDetailKey = 0;
    int gameFrame = 0;
    // The seed the game's sequence started from, and how many level resets
    // there have been. The renderer restarts its own sequence from them, so
    // that the pictures of a replay repeat without drawing on the game's.
    std::uint32_t randomSeed = 0;
    int levelResets = 0;

    // Window
    int windowWidth = 0, windowHeight = 0;
    int viewportLeft = 0, viewportRight = 0;
    float hudLineWidth = 0;

    // Camera
    float cameraElevation = 0;
    float cameraAzimuth = 0;
    float savedElevation = 0;
    float savedAzimuth = 0;
    float armyEyeHeight = 0;
    float armyEyeAngle = 0;
    float armyEyeDistance = 0;

    // Pacing of the army
    int spawnInterval = 0;
    int reloadTime = 0;
    float shellSpread = 0;
    int killCount[kVehicleTypeCount] = {};

    // The world
    Monster player;
    float steer = 0; // turn input of the player's monster, -1..1
    Target* targets = nullptr;
    float planeOriginX = 0, planeOriginZ = 0;
    Vehicle* tanks = nullptr;
    Vehicle* slagTanks = nullptr;
    Projectile* projectiles = nullptr;
    Explosion* explosions = nullptr;
    Tree* trees = nullptr;
    RoadSegment* roadTable = nullptr; // ends with an entry of kind 10

    // Per-frame tables
    Tree treeTable[kTreeTableSize];
    Tree* treeTablePtr[kTreeTableSize] = {};
    int treeCount = 0;
    Tree nearTreeTable[kTreeTableSize];
    Tree* nearTreeTablePtr[kTreeTableSize] = {};
    int nearTreeCount = 0;
    Vehicle vehicleTable[kVehicleTableSize];
    Vehicle* vehicleTablePtr[kVehicleTableSize] = {};
    int vehicleCount = 0;
    Fire fireTable[kFireTableSize];
    int fireCount = 0;

    // Files and names. These grow as needed; nothing here has a fixed size
    // that a long environment value could overrun.
    std::string dataDir;
    std::string pathBuffer;
    std::string scoreFilePath;
    std::string playerName;
    HighScoreEntry highScores[kMonsterTypeCount][kHighScorePlaces];
    int repeatNames = 0;
    int scoreFileDamageReported = 0; // once per start-up
};

// The one game state of the process. It lives in static storage: the
// per-frame tables are large.
GameState& gameState();

// Frees every list and the road table and puts the state back to its
// zeroed start. Tests call it between cases; the game never needs it.
void resetGameState();

// ---------------------------------------------------------------- lists

// Allocates a zeroed record (a head or an element). Returns null if memory
// ran out: callers then skip the record silently.
//
// A record that carries an id gets the next of its kind (game/records.h).
// The counter is the process's, not the game's: it is never reset, so that a
// picture of the world before a level reset cannot match a record after it.
template <typename Record>
inline RecordId& lastRecordId()
{
    static RecordId last = 0;
    return last;
}

template <typename Record>
inline Record* newRecord()
{
    Record* record = new (std::nothrow) Record();
    if constexpr (requires { record->id; }) {
        if (record != nullptr) {
            record->id = ++lastRecordId<Record>();
        }
    }
    return record;
}

// Frees every record of a list, head included, and sets the head to null.
void freeTanks(Vehicle*& head);
void freeProjectiles(Projectile*& head);
void freeExplosions(Explosion*& head);
void freeTrees(Tree*& head);
void freeTargets(Target*& head);

// Frees the six lists and the road table; every head is then null.
void freeWorld(GameState& g);

// Inserts a record right after the head (newest first).
template <typename Record>
inline void insertAfterHead(Record* head, Record* record)
{
    record->next = head->next;
    head->next = record;
}

// Number of records after the head; 0 for a missing list.
template <typename Record>
inline int listLength(const Record* head)
{
    int n = 0;
    if (head == nullptr) {
        return 0;
    }
    for (const Record* r = head->next; r != nullptr; r = r->next) {
        ++n;
    }
    return n;
}

} // namespace stompwick
