// doUpdate per frame: the shipped city at the start of a game, and the
// heaviest frame the tables allow.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "game/clock.h"
#include "game/game_state.h"
#include "game/level.h"
#include "game/projectiles.h"
#include "game/random.h"
#include "game/report.h"
#include "game/simulation.h"
#include "support/test_support.h"

namespace stompwick {
namespace {

// Frames timed before the world is laid out afresh, so every sample sees
// the situation the benchmark is about.
constexpr int kFramesPerLayout = 25;

// The reset comes first because it would undo the settings below it. The fixed seed and constant
// clock make each layout repeat exactly, and the score path points into the temporary directory.
void quietGame(unsigned seed)
{
    resetGameState();
    seedRandom(seed);
    setClockSource([] { return 1000000L; });
    setReportsSilenced(true);
    GameState& g = gameState();
    g.soundUnavailable = 1;
    g.detail = DetailLevel::medium;
    g.scoreFilePath = (std::filesystem::temp_directory_path() / "stompwick-bench-scores").string();
    g.playerName = "Bench";
}

// The data directory and monster type are set before levelReset, which lays out the city, and the
// walking flag after it, so that the reset cannot overwrite it.
bool shippedCityAtGameStart()
{
    quietGame(7);
    GameState& g = gameState();
    g.dataDir = std::string(STOMPWICK_SOURCE_DIR) + "/stompwick.data/";
    g.playing = 1;
    g.player.type = MonsterType::googelon;
    levelReset();
    g.player.forward = 1;
    // A list head alone does not count as success: there must be a tree after it.
    return g.trees != nullptr && g.trees->next != nullptr;
}

// The new record belongs to the tanks list once inserted. Each goes in right after the head, so
// the list runs from newest to oldest.
Vehicle* addVehicle(VehicleType type, float x, float y, float z)
{
    Vehicle* v = newRecord<Vehicle>();
    v->type = type;
    v->x = x;
    v->y = y;
    v->z = z;
    v->hitPoints = 1000; // nobody dies during a layout
    v->maxRange = 6;
    v->minRange = 0.5f;
    v->speed = 0.03f;
    v->standOff = 1.5f;
    v->reload = 5;
    insertAfterHead(gameState().tanks, v);
    return v;
}

// 199 vehicles of every type, three monsters, 799 near trees, 400
// projectiles and enough fires to fill the fire table.
bool worstCase()
{
    quietGame(11);
    GameState& g = gameState();
    testing::emptyLists();
    g.playing = 1;
    g.spawnInterval = 20;
    g.reloadTime = 43;
    g.shellSpread = 500;
    g.gameFrame = 100001; // late in a game; no arrival due this frame
    g.player.type = MonsterType::googelon;
    g.player = setPlayConditions(g.player);
    g.player.attacking = 1;
    g.player.tilt = 200;

    Tree templateTree;
    templateTree.y = -1;
    templateTree.fallDirection = -1;
    templateTree.intact = 1;
    for (int i = 0; i < 799; ++i) {
        // Every third one is a tree: 267 trees and 532 hills.
        templateTree.kind = i % 3 == 0 ? TreeClass::tree : TreeClass::hill;
        // A grid of 29 columns, x from -7.8 to 7.6. Number 798 falls in row 27, column 15, at z
        // 7.05, so the last row is only partly filled.
        const float x = -7.8f + 0.55f * static_cast<float>(i % 29);
        const float z = -7.8f + 0.55f * static_cast<float>(i / 29);
        if (addTree(templateTree, 2, x, z) == nullptr) {
            return false;
        }
    }
    const float targetPlaces[3][2] = {{3, 3}, {-4, 2}, {2, -5}};
    for (const auto& p : targetPlaces) {
        Target* t = newRecord<Target>();
        t->monster.type = MonsterType::techs;
        t->monster = setPlayConditions(t->monster);
        t->monster.attacking = 1;
        t->x = p[0];
        t->z = p[1];
        insertAfterHead(g.targets, t);
    }
    // Indexed by the vehicle type's number, so the order must follow the enum.
    const float heights[kVehicleTypeCount] = {-1, -1, 0, -0.6f, 0, -0.42f, 1.5f, -1, 1};
    for (int i = 0; i < 199; ++i) {
        const int type = i % kVehicleTypeCount;
        // The vehicles stand on a diagonal, from (-7.5, 7.5) to about (7.35, -6.36), with the
        // types taking turns along it.
        addVehicle(static_cast<VehicleType>(type), -7.5f + 0.075f * i, heights[type], 7.5f - 0.07f * i);
    }
    for (int i = 0; i < 400; ++i) {
        const float x = -7.0f + 0.035f * i;
        // The first 100 become fires, the other 300 shots.
        if (i < 100) {
            // Fires between the trees: two fire entries each.
            addProjectile(x + 0.27f, -0.5f, -6.5f + 0.13f * i, ProjectileKind::burningSpot, 0, -0.0005f, 0, 10000, nullptr);
        } else {
            // Shots high above everything, crossing the plane slowly.
            addProjectile(x, 5.0f, 0.02f * i - 4.0f, ProjectileKind::straightShot, 0.001f, 0, 0.001f, 0, nullptr);
        }
    }
    return true;
}

// The layout is a template argument, so each benchmark gets its own copy of the loop. A layout
// returns false when it could not be built, which ends the run with an error.
template <bool (*layout)()>
void runFrames(benchmark::State& state)
{
    // Starting at the limit forces a layout before the first timed frame.
    int frame = kFramesPerLayout;
    for (auto _ : state) {
        if (frame == kFramesPerLayout) {
            if (!layout()) {
                state.SkipWithError("could not lay out the plane");
                break;
            }
            frame = 0;
        }
        // Only doUpdate lies between the two clock readings, so the cost of laying out the plane
        // every 25 frames stays out of the result.
        const auto start = std::chrono::steady_clock::now();
        doUpdate();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        ++gameState().gameFrame;
        ++frame;
    }
    // Also reached after a failed layout, so the next benchmark does not inherit this plane.
    resetGameState();
}

void BM_DoUpdateShippedCity(benchmark::State& state)
{
    runFrames<shippedCityAtGameStart>(state);
}

void BM_DoUpdateWorstCase(benchmark::State& state)
{
    runFrames<worstCase>(state);
}

// Without UseManualTime the library would ignore SetIterationTime and report the whole loop,
// layouts included.
BENCHMARK(BM_DoUpdateShippedCity)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_DoUpdateWorstCase)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace
} // namespace stompwick
