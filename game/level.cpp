#include "game/level.h"

#include <cstdio>
#include <string>

#include "game/file_io.h"
#include "game/random.h"
#include "game/report.h"
#include "game/trees.h"
#include "game/vehicle_create.h"

namespace stompwick {

namespace {

// One report per level when the vehicles a level's files bring would
// overflow the vehicle table.
bool vehicleListFullReported = false;

// True while the level's files may add another vehicle without the vehicle
// table overflowing on the first frame; reports once per level otherwise.
bool levelVehicleListHasRoom(const GameState& g)
{
    if (listLength(g.tanks) < kVehicleTableSize - 1) {
        return true;
    }
    if (!vehicleListFullReported) {
        vehicleListFullReported = true;
        reportError("Too many vehicles for the vehicle table; the rest are left out");
    }
    return false;
}

enum class RecordRead { ok, end, junk };

// Reads one record of `count` numbers; the format gives their types. A file
// that stops in the middle of a record ends like one that reached its
// terminator; anything that is not a number ends it too, but is reported.
template <typename... Fields>
RecordRead readRecord(std::FILE* file, const char* format, int count, Fields*... fields)
{
    const int got = std::fscanf(file, format, fields...);
    if (got == count) {
        return RecordRead::ok;
    }
    if (got == EOF || std::feof(file)) {
        return RecordRead::end;
    }
    return RecordRead::junk;
}

void reportJunk(const char* fileName)
{
    reportError(std::string("Unreadable record in ") + fileName + "; the rest of the file is ignored");
}

void readTanks(GameState& g)
{
    g.pathBuffer = g.dataDir + "DATA/tank.data";
    std::FILE* file = openRegularFile(g.pathBuffer);
    if (file == nullptr) {
        reportError("Could not load in tank.data\n");
        return;
    }
    for (;;) {
        float x = 0, z = 0;
        int type = 0;
        const RecordRead r = readRecord(file, "%f %f %d", 3, &x, &z, &type);
        if (r == RecordRead::junk) {
            reportJunk("tank.data");
        }
        if (r != RecordRead::ok || (x == 0 && z == 0 && type == 0)) {
            break;
        }
        if (!levelVehicleListHasRoom(g)) {
            break;
        }
        addNewTank(g.targets, x, z, type, g.tanks, g.trees, g.gameFrame, g.reloadTime, &g.player);
    }
    std::fclose(file);
}

// The pieces of a whole hill: type and offset, in the order they are
// linked. The record's own Tree becomes the last one, piece 6.
struct HillPiece {
    int type;
    float dx, dz;
};
constexpr HillPiece kHillPieces[] = {
    {0, 0.0f, 0.0f},  {2, -0.6f, 0.0f}, {1, 0.0f, 0.6f},  {4, 0.6f, 0.0f},  {3, 0.0f, -0.6f},
    {7, -0.6f, -0.6f}, {5, 0.6f, 0.6f}, {8, 0.6f, -0.6f}, {6, -0.6f, 0.6f},
};
constexpr int kHillPieceCount = sizeof(kHillPieces) / sizeof(kHillPieces[0]);

void expandHill(Tree* record)
{
    const float x = record->x;
    const float z = record->z;
    for (int i = 0; i < kHillPieceCount - 1; ++i) {
        const HillPiece& p = kHillPieces[i];
        addTree(*record, p.type, x + p.dx, z + p.dz);
    }
    const HillPiece& last = kHillPieces[kHillPieceCount - 1];
    record->type = static_cast<signed char>(last.type);
    record->x = x + last.dx;
    record->z = z + last.dz;
    record->top = buildingHeight(record->kind, record->type);
}

void readTrees(GameState& g)
{
    g.pathBuffer = g.dataDir + "DATA/tree.data";
    std::FILE* file = openRegularFile(g.pathBuffer);
    if (file == nullptr) {
        reportError("Could not load in tree.data\n");
        return;
    }
    for (;;) {
        float x = 0, z = 0;
        int objectClass = 0, type = 0;
        const RecordRead r = readRecord(file, "%f %f %d %d ", 4, &x, &z, &objectClass, &type);
        if (r == RecordRead::junk) {
            reportJunk("tree.data");
        }
        if (r != RecordRead::ok || (x == 0 && z == 0 && objectClass == 0 && type == 0)) {
            break;
        }
        if (g.trees == nullptr) {
            continue;
        }
        // Nothing past the limit could be placed: stop reading there rather
        // than go through the rest of a file that may be endless.
        if (!treeListHasRoom()) {
            break;
        }
        Tree* tree = newRecord<Tree>();
        if (tree == nullptr) {
            continue;
        }
        tree->x = x;
        tree->y = -1.0f;
        tree->z = z;
        // The record keeps the low byte of what the file says, as it always
        // has; the height is worked out from the numbers themselves.
        tree->kind = static_cast<TreeClass>(static_cast<signed char>(objectClass));
        tree->type = static_cast<signed char>(type);
        tree->counter = 0;
        tree->fallDirection = -1;
        tree->intact = 1;
        tree->distance = 0;
        tree->bearing = 0;
        tree->top = objectHeight(objectClass, type);

        const bool building = objectClass == static_cast<int>(TreeClass::building);
        if (building && buildingInfo(type).pad && levelVehicleListHasRoom(g)) {
            addNewTank(g.targets, x, z, vehicleTypeIndex(buildingInfo(type).padVehicle), g.tanks, g.trees,
                       g.gameFrame, g.reloadTime, &g.player);
        }
        if (objectClass == static_cast<int>(TreeClass::hill) && type == kWholeHill) {
            expandHill(tree);
            if (!treeListHasRoom()) {
                delete tree;
                break;
            }
        }
        insertAfterHead(g.trees, tree);
    }
    std::fclose(file);
}

} // namespace

Tree* addTree(const Tree& templateTree, int type, float x, float z)
{
    GameState& g = gameState();
    if (g.trees == nullptr || !treeListHasRoom()) {
        return nullptr;
    }
    Tree* tree = newRecord<Tree>();
    if (tree == nullptr) {
        return nullptr;
    }
    *tree = templateTree;
    tree->type = static_cast<signed char>(type);
    tree->x = x;
    tree->z = z;
    tree->top = buildingHeight(tree->kind, tree->type);
    tree->distance = 0;
    tree->bearing = 0;
    insertAfterHead(g.trees, tree);
    return tree;
}

Monster setPlayConditions(Monster monster)
{
    monster.walkCounter = 0;
    monster.seed = gameRand();
    monster.heading = 0;
    monster.tilt = 150;
    monster.score = 0;
    monster.deathCounter = 0;
    monster.deadFrames = 0;
    monster.dead = 0;
    monster.attacking = 0;
    monster.blockedSteps = 0;
    monster.detourFrames = 0;
    monster.energy = 100;
    for (VapourPuff& puff : monster.puffs) {
        puff.x = uniformRandom(-0.2f, 0.2f);
        puff.y = uniformRandom(-0.95f, 0.05f);
        puff.z = uniformRandom(-0.2f, 0.2f);
        puff.size = 0;
        puff.phase = static_cast<float>(gameRand() % 32) * 0.1f;
    }
    if (!isMonsterType(monster.type)) {
        reportError("Bogus Monster! (setPlayConditions)");
        return monster;
    }
    const MonsterTypeInfo& c = monsterInfo(monster.type);
    monster.speed = c.speed;
    monster.turnRate = c.turnRate;
    monster.walkCost = c.walkCost;
    monster.bodyTop = c.bodyTop;
    monster.reach = c.reach;
    monster.bodyBottom = c.bodyBottom;
    monster.regen = c.regen;
    return monster;
}

void levelReset()
{
    // The old level's full tables tell how often they were full.
    flushRepeatedReports();
    GameState& g = gameState();
    g.levelResets += 1;
    g.monstersJoined = 0;
    g.vehicleCount = 0;
    // The other tables still describe the old level; their pointers are
    // about to dangle, so they are emptied too.
    g.treeCount = 0;
    g.nearTreeCount = 0;
    g.fireCount = 0;
    g.shellSpread = 200;
    g.spawnInterval = 62;
    g.reloadTime = 43;
    g.gameFrame = 0;
    for (int& k : g.killCount) {
        k = 0;
    }

    g.cameraElevation = g.savedElevation = 300;
    g.cameraAzimuth = g.savedAzimuth = 0;
    g.planeOriginX = g.planeOriginZ = 0;

    g.player = setPlayConditions(g.player);

    freeTanks(g.tanks);
    freeExplosions(g.explosions);
    freeProjectiles(g.projectiles);
    freeTanks(g.slagTanks);
    freeTrees(g.trees);
    freeTargets(g.targets);
    g.tanks = newRecord<Vehicle>();
    g.explosions = newRecord<Explosion>();
    g.projectiles = newRecord<Projectile>();
    g.slagTanks = newRecord<Vehicle>();
    g.trees = newRecord<Tree>();
    g.targets = newRecord<Target>();
    reportFullTreeListAgain();
    vehicleListFullReported = false;

    readTanks(g);
    readTrees(g);
}

void readRoadTable()
{
    GameState& g = gameState();
    delete[] g.roadTable;
    g.roadTable = nullptr;

    g.pathBuffer = g.dataDir + "DATA/road.data";
    std::FILE* file = openRegularFile(g.pathBuffer);
    if (file == nullptr) {
        reportError("Could not load in road.data\n");
        return;
    }
    int records = 0;
    for (;;) {
        float x = 0, z = 0;
        int kind = 0;
        const RecordRead r = readRecord(file, "%f %f %d", 3, &x, &z, &kind);
        if (r == RecordRead::junk) {
            reportJunk("road.data");
        }
        if (r != RecordRead::ok) {
            break;
        }
        if (x == 0 && z == 0 && kind == 0) {
            break;
        }
        ++records;
    }
    std::fclose(file);

    const int n = records + 1; // and the end mark
    RoadSegment* table = new (std::nothrow) RoadSegment[n]();
    if (table == nullptr) {
        reportError("Could not allocate array for road.data\n");
        return;
    }
    table[n - 1].kind = kRoadEndMark;

    file = openRegularFile(g.pathBuffer);
    if (file != nullptr) {
        for (int i = n - 2; i >= 0; --i) {
            float x = 0, z = 0;
            int kind = 0;
            if (readRecord(file, "%f %f %d", 3, &x, &z, &kind) != RecordRead::ok) {
                break;
            }
            table[i].x = x;
            table[i].z = z;
            table[i].kind = static_cast<signed char>(kind);
        }
        std::fclose(file);
    }
    g.roadTable = table;
}

} // namespace stompwick
