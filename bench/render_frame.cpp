// Time of drawing one frame of the shipped city at 1024 x 768, High detail,
// on the offscreen software renderer: the Overview (the attract mode's view)
// and the Map view, which draws every object of the plane.
#include <benchmark/benchmark.h>

#include "render/record.h"
#include "render/backend.h"

#include <memory>

#include "platform/frame_driver.h"
#include "platform/frame_pictures.h"
#include "bench_startup.h"
#include "frame_triangles.h"
#include "render/backend.h"
#include "game/game_state.h"
#include "render/frame.h"
#include "render/frame_view_build.h"
#include "render/gl_state.h"
#include "backends/offscreen.h"

namespace {

using namespace stompwick;

// BENCH_WIDTH and BENCH_HEIGHT change the surface; BENCH_DISCARD set
// stops every draw at the rasterizer, leaving what submission costs.
// Each benchmark starts the city up afresh, as the crowded ones leave a
// plane of their own behind.
void drawCity(benchmark::State& state, ViewCode view)
{
    benchContext();
    startUpShippedCity(benchWidth(), benchHeight());
    // One step builds the frame's tables of the laid-out plane.
    frameStep();
    GameState& g = gameState();
    g.detail = DetailLevel::high;
    g.view = view;
    applyBenchDiscard();
    const FrameView drawn = buildFrameView(g);
    for (auto _ : state) {
        drawFrame(drawn);
        finishDrawing();
    }
    countTriangles(state, [&] { recordFrame(drawn); });
    state.counters["objects"] = view == ViewCode::map ? g.treeCount : g.nearTreeCount;
    countSubmission(state);
    installedBackend()->setRasterizerDiscard(false);
}

void BM_DrawFrameOverview(benchmark::State& state)
{
    drawCity(state, ViewCode::overview);
}
void BM_DrawFrameMap(benchmark::State& state)
{
    drawCity(state, ViewCode::map);
}

BENCHMARK(BM_DrawFrameOverview)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
void BM_DrawFrameMonster(benchmark::State& state)
{
    drawCity(state, ViewCode::monster);
}

BENCHMARK(BM_DrawFrameMonster)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawFrameMap)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
