// Time of drawing a crowded plane at 1024 x 768, High detail, on the
// offscreen software renderer: the simulation's worst case of 199 vehicles
// (a fifth of them firing beams), three monsters attacking, a full fire
// table, 400 projectiles and 60 blasts, over the shipped city.
//
// BM_CrowdedFrame is the whole frame (drawFrame). BM_CrowdedArmyPasses
// times only the army's passes (wrecks, vehicles, projectiles with fires,
// beams, blasts) under the Overview camera, so that their share is known
// whatever else the frame draws.
#include <benchmark/benchmark.h>

#include "render/record.h"
#include "render/backend.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/frame_driver.h"
#include "platform/frame_pictures.h"
#include "bench_startup.h"
#include "crowded_scene.h"
#include "frame_triangles.h"
#include "render/backend.h"
#include "game/game_state.h"
#include "game/level.h"
#include "game/random.h"
#include "render/army.h"
#include "render/blend.h"
#include "render/frame.h"
#include "render/frame_view_build.h"
#include "render/gl_state.h"
#include "render/views.h"
#include "backends/offscreen.h"

namespace {

using namespace stompwick;

// BENCH_WIDTH and BENCH_HEIGHT change the surface; BENCH_DISCARD set
// stops every draw at the rasterizer, leaving what submission costs.
const int kWidth = benchWidth();
const int kHeight = benchHeight();
constexpr int kVehicles = 199;
constexpr int kWrecks = 0;  // the vehicle table's 199 are all live
constexpr int kProjectiles = 400;
constexpr int kExplosions = 60;

Vehicle* newVehicle(VehicleType type, float x, float z)
{
    Vehicle* v = newRecord<Vehicle>();
    v->type = type;
    v->x = x;
    v->z = z;
    v->heading = std::atan2(-x, -z);
    v->distance = std::sqrt(x * x + z * z);
    v->maxRange = 3.0f;
    v->firing = 1;
    v->steps = static_cast<int>(x * 10);
    switch (type) {
    case VehicleType::helo:
    case VehicleType::hunter:
        v->y = 0.0f;
        v->hitPoints = 14;
        break;
    case VehicleType::mechaG:
        v->y = -0.6f;
        v->hitPoints = 30;
        break;
    case VehicleType::hero:
        v->y = -0.42f;
        v->hitPoints = 60;
        v->variant = static_cast<signed char>(static_cast<int>(std::fabs(x * 7)) % 2);
        v->firing = 20;
        break;
    case VehicleType::bomber:
        v->y = 1.5f;
        break;
    case VehicleType::fighter:
        v->y = 1.0f;
        break;
    default:
        v->y = -1.0f;
        break;
    }
    return v;
}

Target* attackingMonster(MonsterType type, float x, float z)
{
    Target* t = newRecord<Target>();
    Monster m;
    m.type = type;
    t->monster = setPlayConditions(m);
    t->monster.attacking = 1;
    t->monster.tilt = 200;
    t->monster.heading = 1800;
    t->x = x;
    t->z = z;
    return t;
}

void crowdThePlane()
{
    GameState& g = gameState();
    seedRandom(5);
    // The laid-out plane's own army makes way for the crowd.
    freeTanks(g.tanks);
    g.tanks = newRecord<Vehicle>();
    for (int i = 0; i < kVehicles; ++i) {
        insertAfterHead(g.tanks, newVehicle(kAllVehicleTypes[i % kVehicleTypeCount], uniformRandom(-7.5f, 7.5f),
                                            uniformRandom(-7.5f, 7.5f)));
    }
    for (int i = 0; i < kWrecks; ++i) {
        insertAfterHead(g.slagTanks, newVehicle(kAllVehicleTypes[i % kVehicleTypeCount], uniformRandom(-7, 7), uniformRandom(-7, 7)));
    }
    const ProjectileKind kinds[] = {ProjectileKind::ballistic, ProjectileKind::straightShot, ProjectileKind::techsShot, ProjectileKind::heroShot, ProjectileKind::droplet, ProjectileKind::scorchPoint};
    for (int i = 0; i < kProjectiles; ++i) {
        Projectile* p = newRecord<Projectile>();
        p->kind = kinds[i % 6];
        p->x = uniformRandom(-7.5f, 7.5f);
        p->y = uniformRandom(-0.9f, 1.5f);
        p->z = uniformRandom(-7.5f, 7.5f);
        insertAfterHead(g.projectiles, p);
    }
    for (int i = 0; i < kExplosions; ++i) {
        Explosion* e = newRecord<Explosion>();
        e->age = 1 + i % 10;
        e->x = uniformRandom(-6, 6);
        e->y = uniformRandom(-0.8f, 0.5f);
        e->z = uniformRandom(-6, 6);
        insertAfterHead(g.explosions, e);
    }
    g.fireCount = kFireTableSize;
    for (Fire& f : g.fireTable) {
        f.x = uniformRandom(-7.5f, 7.5f);
        f.z = uniformRandom(-7.5f, 7.5f);
        f.width = f.depth = 0.12f;
        f.height = uniformRandom(0.05f, 0.3f);
        f.glow = uniformRandom(0, 1);
    }
    insertAfterHead(g.targets, attackingMonster(MonsterType::flutter, 3.0f, -2.0f));
    insertAfterHead(g.targets, attackingMonster(MonsterType::googelon, -3.0f, 2.5f));
    g.player.attacking = 1;
}

// The other render benchmarks share the one game state: every benchmark
// here starts up afresh in its own context and leaves a plain plane behind.
void prepare(benchmark::State& state)
{
    benchContext();
    startUpShippedCity(kWidth, kHeight);
    GameState& g = gameState();
    // A Googelon, so that its beam is one of the three.
    g.player.type = MonsterType::googelon;
    g.player = setPlayConditions(g.player);
    // One step builds the frame's tables of the laid-out plane; the crowd
    // comes after it, so that no update thins it out.
    frameStep();
    crowdThePlane();
    g.detail = std::getenv("BENCH_DETAIL") ? static_cast<DetailLevel>(std::atoi(std::getenv("BENCH_DETAIL"))) : DetailLevel::high;
    g.view = ViewCode::overview;
    state.counters["vehicles"] = listLength(g.tanks);
    state.counters["projectiles"] = listLength(g.projectiles);
    state.counters["fires"] = g.fireCount;
    applyBenchDiscard();
}

void finish(benchmark::State& state)
{
    countSubmission(state);
    installedBackend()->setRasterizerDiscard(false);
    levelReset();
}

void BM_CrowdedFrame(benchmark::State& state)
{
    prepare(state);
    const FrameView view = buildFrameView(gameState());
    for (auto _ : state) {
        drawFrame(view);
        finishDrawing();
    }
    countTriangles(state, [&] { recordFrame(view); });
    finish(state);
}

// The two halves of a crowded frame: recording its draw list without
// drawing it, and executing one recorded list again and again.
void BM_CrowdedRecord(benchmark::State& state)
{
    prepare(state);
    const FrameView view = buildFrameView(gameState());
    for (auto _ : state) {
        rc::beginList();
        recordFrame(view);
    }
    rc::beginList();
    finish(state);
}

void BM_CrowdedExecute(benchmark::State& state)
{
    prepare(state);
    rc::beginList();
    recordFrame(buildFrameView(gameState()));
    DrawList recorded = rc::currentList();
    batchDraws(recorded);
    rc::beginList();
    RenderBackend& backend = *installedBackend();
    for (auto _ : state) {
        backend.execute(recorded, rc::textures());
        backend.finish();
    }
    state.counters["draws"] = recorded.drawCount();
    state.counters["vertices"] = static_cast<double>(recorded.vertices.size());
    installedBackend()->setRasterizerDiscard(false);
    levelReset();
}

void drawArmyPasses(const FrameView& g)
{
    rc::clear(rc::kColourBuffer | rc::kDepthBuffer);
    rc::pushMatrix();
    const FrameCamera camera = setOverview(g);
    rc::rotatef(camera.elevation * 0.1f, 1, 0, 0);
    rc::rotatef(camera.azimuth * 0.1f, 0, 1, 0);
    drawSlagTanks(g.wrecks, g.gameFrame, g.detail);
    drawTanks(g.vehicles, g.gameFrame, g.player, g.monsters, g.detail, g.shownView, rc::currentViewport()[2]);
    drawProjectiles(g.projectiles, g.gameFrame, g.fires, g.christmas, g.detail);
    drawMonsterBeam(0, 0, g.player.heading, g.player.tilt, g.player.type, g.detail);
    for (const MonsterRecord& t : g.monsters) {
        drawMonsterBeam(t.x, t.z, t.monster.heading, t.monster.tilt, t.monster.type, g.detail);
    }
    drawExplosions(g.blasts, g.detail);
    rc::popMatrix();
}

void BM_CrowdedArmyPasses(benchmark::State& state)
{
    prepare(state);
    const FrameView view = buildFrameView(gameState());
    for (auto _ : state) {
        drawArmyPasses(view);
        finishDrawing();
    }
    finish(state);
}

// What a picture between two steps costs besides its drawing: the view a
// step builds of the crowded plane, and the blend half way from the view
// before it (the step's cost of the views is two builds).
void BM_CrowdedBlend(benchmark::State& state)
{
    prepare(state);
    const GameState& g = gameState();
    FrameView before, after, between;
    for (auto _ : state) {
        buildFrameView(g, before);
        buildFrameView(g, after);
        blend(before, after, 0.5f, between);
        benchmark::DoNotOptimize(between.vehicles.data());
    }
    finish(state);
}

BENCHMARK(BM_CrowdedFrame)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CrowdedRecord)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CrowdedExecute)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CrowdedArmyPasses)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK(BM_CrowdedBlend)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

namespace stompwick {

void prepareCrowdedPlane(benchmark::State& state)
{
    prepare(state);
}

void finishCrowdedPlane(benchmark::State& state)
{
    finish(state);
}

} // namespace stompwick
