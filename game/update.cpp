/*
 * Advances the whole game by one step. doUpdate brings in monsters and vehicles, moves the world
 * under the player's walk, steps the objects, monsters, army, projectiles and explosions, and last
 * settles energy, scores, removals and pacing. The stages share the linked lists of the GameState,
 * whose first record is a head, and tables built from them. The tree and vehicle tables are
 * rebuilt after the stages that free their records, so the order of calls matters.
 */
#include <algorithm>
#include <cmath>

#include "game/geometry.h"
#include "game/high_scores.h"
#include "game/level.h"
#include "game/monsters.h"
#include "game/projectiles.h"
#include "game/random.h"
#include "game/report.h"
#include "game/simulation.h"
#include "game/sound.h"
#include "game/trees.h"
#include "game/vehicle_create.h"
#include "game/vehicles.h"

namespace stompwick {

namespace {

// The first record is a head and stands for nothing, so a list holding it alone counts as empty,
// as does a null one.
template <typename Record>
bool notEmpty(const Record* head)
{
    return head != nullptr && head->next != nullptr;
}

void joinMonsters(const GameState& g)
{
    // In a game a monster joins at frames 8000, 17000, 26000 and so on; in the demonstration at
    // 1500, 5500, 9500.
    const int n = g.gameFrame;
    const bool due = g.playing ? (n > 1000 && n % 9000 == 8000) : (n > 500 && n % 4000 == 1500);
    if (due) {
        addMonster();
    }
}

void bringVehicle(GameState& g)
{
    // The interval is tested first because a remainder by zero is undefined.
    if (g.spawnInterval <= 0 || g.gameFrame % g.spawnInterval != 0 || g.player.dead || g.tanks == nullptr) {
        return;
    }
    addNewTank(g.targets, 0.0f, 0.0f, -1, g.tanks, g.trees, g.gameFrame, g.reloadTime, &g.player);
    if (!g.playing && gameRand() % 4 == 0 && g.player.walkCounter >= 150) {
        g.view = static_cast<ViewCode>((viewValue(g.view) + 1) % 3); // the demonstration shows off its views
    }
}

// Skips the head, whose position means nothing, and accepts a null list.
template <typename Record>
void shiftList(Record* head, float dx, float dz)
{
    for (Record* r = head != nullptr ? head->next : nullptr; r != nullptr; r = r->next) {
        r->x -= dx;
        r->z -= dz;
    }
}

// The player's monster stays at the origin: a step moves the world instead.
void shiftWorld(GameState& g, float dx, float dz)
{
    // Every list with positions must be shifted by the same step, or its records would slide along
    // with the player. A step of 0.1 along x takes an object from x 5 to 4.9, and the plane's
    // origin moves with it.
    shiftList(g.tanks, dx, dz);
    shiftList(g.explosions, dx, dz);
    shiftList(g.projectiles, dx, dz);
    shiftList(g.slagTanks, dx, dz);
    shiftList(g.trees, dx, dz);
    shiftList(g.targets, dx, dz);
    g.planeOriginX -= dx;
    g.planeOriginZ -= dz;
}

void walkPlayer(GameState& g)
{
    float dx = 0.0f;
    float dz = 0.0f;
    if (takeStep(g, playerAt(g), dx, dz)) {
        shiftWorld(g, dx, dz);
    }
}

void buildTreeTables(GameState& g)
{
    // Each table is a pair of arrays under one index: a copy of the record and a pointer to the
    // record in the list. The copies are snapshots, so a later change to the list does not show in
    // them.
    g.treeCount = 0;
    g.nearTreeCount = 0;
    if (g.trees == nullptr) {
        return;
    }
    for (Tree* w = g.trees->next; w != nullptr; w = w->next) {
        // The tree list is kept below the table's size; should it ever grow
        // past it, the last slot is reused rather than the table overrun.
        if (g.treeCount >= kTreeTableSize) {
            reportOncePerLevel("Too many trees on the plane");
            g.treeCount = kTreeTableSize - 1;
        }
        g.treeTable[g.treeCount] = *w;
        g.treeTablePtr[g.treeCount] = w;
        ++g.treeCount;
        if (onPlane(w->x, w->z)) {
            g.nearTreeTable[g.nearTreeCount] = *w;
            g.nearTreeTablePtr[g.nearTreeCount] = w;
            ++g.nearTreeCount;
            // Tested after the increment, so this count ends at kTreeTableSize - 1 at most, while
            // treeCount above may equal kTreeTableSize.
            if (g.nearTreeCount >= kTreeTableSize) {
                reportOncePerLevel("Too many trees on the plane");
                g.nearTreeCount = kTreeTableSize - 1;
            }
        }
    }
}

// No pointer may outlive the monster it points to.
void forgetMonster(GameState& g, const Monster* gone)
{
    for (Explosion* e = g.explosions ? g.explosions->next : nullptr; e != nullptr; e = e->next) {
        if (e->owner == gone) {
            e->owner = nullptr;
        }
    }
    for (Projectile* p = g.projectiles ? g.projectiles->next : nullptr; p != nullptr; p = p->next) {
        if (p->owner == gone) {
            p->owner = nullptr;
        }
    }
    auto forgetIn = [gone](Vehicle* head) {
        for (Vehicle* v = head ? head->next : nullptr; v != nullptr; v = v->next) {
            if (v->target == gone) {
                v->target = nullptr;
            }
        }
    };
    forgetIn(g.tanks);
    forgetIn(g.slagTanks);
    // The table's entries carry target pointers of their own, which clearing the lists does not
    // reach.
    for (int i = 0; i < g.vehicleCount; ++i) {
        if (g.vehicleTable[i].target == gone) {
            g.vehicleTable[i].target = nullptr;
        }
    }
}

void removeFinishedTargets(GameState& g)
{
    if (g.targets == nullptr) {
        return;
    }
    Target* prev = g.targets;
    while (Target* t = prev->next) {
        // A dead monster stays on the plane through frame 250 of its death and goes at 251.
        if (t->monster.deadFrames <= 250) {
            prev = t;
            continue;
        }
        // Must come before the delete, while the address still belongs to this monster.
        forgetMonster(g, &t->monster);
        // A monster that burned with its beam leaves burning spots.
        if (isMonsterType(t->monster.type) && monsterInfo(t->monster.type).attack == MonsterAttack::beam) {
            const float offsets[4][2] = {{-0.2f, 0.2f}, {0.2f, 0.2f}, {0.2f, -0.2f}, {-0.2f, -0.2f}};
            for (const auto& o : offsets) {
                addProjectile(t->x + o[0], -0.75f, t->z + o[1], ProjectileKind::burningSpot, 0.0f, -0.003f, 0.0f, 10000.0f,
                              nullptr);
            }
        }
        prev->next = t->next;
        delete t;
    }
}

void updatePacing(GameState& g)
{
    // The spawn interval starts at 62, is 32 at frame 60000 and then falls to its floor of 20. The
    // spread grows from 200 to its cap of 500 at frame 150000.
    const float n = static_cast<float>(g.gameFrame);
    // In double: in float 0.0005 * 60000 comes out a hair above 30 and the
    // interval one frame short.
    g.spawnInterval = std::max(20, static_cast<int>(62.0 - 0.0005 * g.gameFrame));
    g.shellSpread = std::min(500.0f, 200.0f + 0.002f * n);
    g.reloadTime = std::max(43, static_cast<int>(43.0f - 0.0005f * n));
}

} // namespace

void doUpdate()
{
    GameState& g = gameState();
    Monster& m = g.player;

    beginSoundFrame();

    joinMonsters(g);
    bringVehicle(g);
    // The walk comes before the objects are measured, so their distances are from where the player
    // now stands.
    walkPlayer(g);

    if (notEmpty(g.trees)) {
        updateTrees(g.trees, g.christmas);
    }
    // Called for an empty list too, since it also sets the counts back to zero.
    buildTreeTables(g);

    if (notEmpty(g.targets)) {
        updateTargets();
    }
    if (notEmpty(g.tanks)) {
        updateTanks({g.tanks, g.slagTanks, &m, g.targets, g.shellSpread, g.reloadTime, g.gameFrame});
    }
    if (notEmpty(g.slagTanks)) {
        updateSlagTanks(g.slagTanks);
    }
    // The army and wreck stages may have freed units, so the pointers of the previous table must
    // not be used after them.
    buildVehicleTable();
    if (notEmpty(g.projectiles)) {
        updateProjectiles();
    }

    attackStep(g, playerAt(g));

    if (notEmpty(g.explosions)) {
        updateExplosions(g.explosions, g.tanks);
    }
    if (!m.attacking) {
        stopSound(SoundCue::monsterAttack);
    }
    updatePuffs(m, m.dead);

    energyStep(playerAt(g));

    // Testing for one value of the death count keeps the score from being entered again as the
    // count moves on. A name is asked for only after a real game that earned a place.
    if (m.dead && m.deathCounter == 1) {
        const int place = enterHighScore(g.scoreFilePath, monsterTypeIndex(m.type), m.score, g.playing, g.playerName);
        if (g.playing && place >= 0) {
            g.nameWanted = 1;
            g.nameWantedType = monsterTypeIndex(m.type);
            g.nameWantedPlace = place;
        }
    }

    removeFinishedTargets(g);

    // The demonstration goes on to the next monster type, the last one being followed by the
    // first.
    if (!g.playing && m.deadFrames > 400) {
        m.type = static_cast<MonsterType>((monsterTypeIndex(m.type) + 1) % kMonsterTypeCount);
        levelReset();
    }

    updatePacing(g);
}

} // namespace stompwick
