// The floor under the crowded frame's time: its own fragments alone. The
// frame is recorded once and the area its triangles cover is summed by the
// state they are drawn with; the same area is then drawn as full-screen
// quads in those states (depth test, blending, texture), each layer nearer
// than the last so that every fragment passes as a visible one would. What
// the crowded frame costs above this is the triangles' set-up and the
// submission, not the fill.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "bench_startup.h"
#include "crowded_scene.h"
#include "frame_triangles.h"
#include "platform/frame_driver.h"
#include "platform/frame_pictures.h"
#include "game/game_state.h"
#include "render/backend.h"
#include "render/frame.h"
#include "render/frame_view_build.h"
#include "render/gl_state.h"
#include "render/record.h"

namespace {

using namespace stompwick;

DrawList floorList(const std::vector<StatePixels>& byState, int width, int height, double& layersOut)
{
    const double screen = static_cast<double>(width) * height;
    std::vector<StatePixels> order = byState;
    // The frame draws its opaque fragments first and blends over them.
    std::stable_sort(order.begin(), order.end(),
                     [](const StatePixels& a, const StatePixels& b) { return !a.state.blend && b.state.blend; });
    double layers = 0.0;
    for (const StatePixels& s : order) {
        layers += std::ceil(s.pixels / screen);
    }
    layersOut = 0.0;

    DrawList list;
    list.projections.push_back({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    DrawCommand viewport;
    viewport.kind = CommandKind::kViewport;
    viewport.width = width;
    viewport.height = height;
    list.commands.push_back(viewport);
    DrawCommand clear;
    clear.kind = CommandKind::kClear;
    clear.clearColour = clear.clearDepth = true;
    list.commands.push_back(clear);

    int layer = 0;
    for (const StatePixels& s : order) {
        double left = s.pixels / screen;
        layersOut += left;
        while (left > 1e-6) {
            const double part = std::min(left, 1.0);
            left -= part;
            const float z = 0.99f - 1.9f * static_cast<float>(++layer) / static_cast<float>(layers + 1.0);
            const float top = -1.0f + 2.0f * static_cast<float>(part);
            const auto base = static_cast<std::uint32_t>(list.vertices.size());
            const float a = s.state.blend ? 0.5f : 1.0f;
            list.vertices.push_back({-1, -1, z, 0.6f, 0.6f, 0.6f, a, 0, 0});
            list.vertices.push_back({1, -1, z, 0.6f, 0.6f, 0.6f, a, 1, 0});
            list.vertices.push_back({1, top, z, 0.6f, 0.6f, 0.6f, a, 1, 1});
            list.vertices.push_back({-1, top, z, 0.6f, 0.6f, 0.6f, a, 0, 1});
            DrawCommand draw;
            draw.state = s.state;
            draw.state.projection = 0;
            draw.first = static_cast<std::uint32_t>(list.indices.size());
            draw.count = 6;
            for (const std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
                list.indices.push_back(base + i);
            }
            list.commands.push_back(draw);
        }
    }
    return list;
}

// Draws the floor of the frame `record` records, again and again.
void runFloor(benchmark::State& state, const std::function<void()>& record)
{
    std::vector<StatePixels> byState;
    const TriangleStats stats = recordedTriangles(record, &byState);
    double layers = 0.0;
    const DrawList list = floorList(byState, benchWidth(), benchHeight(), layers);
    RenderBackend& backend = *installedBackend();
    for (auto _ : state) {
        backend.execute(list, rc::textures());
        backend.finish();
    }
    state.counters["kpixels"] = stats.pixels / 1000.0;
    state.counters["screens"] = layers;
    state.counters["states"] = static_cast<double>(byState.size());
}

void BM_CrowdedFloor(benchmark::State& state)
{
    prepareCrowdedPlane(state);
    const FrameView view = buildFrameView(gameState());
    runFloor(state, [&] { recordFrame(view); });
    finishCrowdedPlane(state);
    // The finish counts the last frame submitted, which was not this one.
    for (const char* stale : {"draws", "vertices", "placings", "instanced", "triangles", "segments"}) {
        state.counters.erase(stale);
    }
}

// The same for the Map view of the shipped city, whose frame is mostly its
// own fragments.
void BM_MapFloor(benchmark::State& state)
{
    benchContext();
    startUpShippedCity(benchWidth(), benchHeight());
    frameStep();
    GameState& g = gameState();
    g.detail = DetailLevel::high;
    g.view = ViewCode::map;
    const FrameView view = buildFrameView(g);
    runFloor(state, [&] { recordFrame(view); });
}

BENCHMARK(BM_CrowdedFloor)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MapFloor)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
