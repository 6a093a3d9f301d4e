/*
 * Records one frame through a callback, batches a copy of its draw list and turns that into
 * triangle figures. recordedTriangles does the work and can also print each draw by itself; the
 * benchmark form calls it and copies the totals into counters. Both use the recorder's one current
 * list, so whatever it held before the call is dropped.
 */
#include "frame_triangles.h"

#include <benchmark/benchmark.h>

#include "render/record.h"
#include <cstdio>
#include <cstdlib>

namespace stompwick {

namespace {

// One line a draw on standard error: where the frame's triangles go.
void printTrianglesByDraw(const DrawList& list)
{
    // The copy keeps the vertex and index data the commands point into; only its commands are
    // replaced.
    DrawList one = list;
    for (const DrawCommand& c : list.commands) {
        if (c.kind == CommandKind::kViewport) {
            // A viewport holds for the draws after it, so it stays at index 0 until the next.
            one.commands.assign(1, c);
        }
        if (!DrawList::isDraw(c)) {
            continue;
        }
        // Drops the previous draw but keeps the viewport.
        one.commands.resize(1);
        one.commands.push_back(c);
        const TriangleStats t = countTriangles(one);
        std::fprintf(stderr,
                     "%s first %u count %u placings %u blend %d texture %u: triangles %zu culled %zu "
                     "off-screen %zu edge-on %zu under 1 px %zu under 10 px %zu pixels %.0f\n",
                     c.kind == CommandKind::kMesh ? "mesh" : "list", c.first, c.count, c.instanceCount,
                     c.state.blend ? 1 : 0, c.state.texture, t.triangles, t.culled, t.offScreen, t.edgeOn,
                     t.underOnePixel, t.underTenPixels, t.pixels);
    }
}

} // namespace

TriangleStats recordedTriangles(const std::function<void()>& record, std::vector<StatePixels>* byState)
{
    rc::beginList();
    record();
    DrawList list = rc::currentList();
    batchDraws(list);
    rc::beginList();
    if (std::getenv("BENCH_TRIANGLES_BY_DRAW") != nullptr) {
        printTrianglesByDraw(list);
    }
    return countTriangles(list, byState);
}

void countTriangles(benchmark::State& state, const std::function<void()>& record)
{
    const TriangleStats s = recordedTriangles(record);
    state.counters["tris"] = static_cast<double>(s.triangles);
    state.counters["culled"] = static_cast<double>(s.culled);
    state.counters["offscreen"] = static_cast<double>(s.offScreen);
    state.counters["edgeon"] = static_cast<double>(s.edgeOn);
    state.counters["under1px"] = static_cast<double>(s.underOnePixel);
    state.counters["under10px"] = static_cast<double>(s.underTenPixels);
    // In thousands: one full 1024 x 768 layer, 786432 pixels, reads 786.432.
    state.counters["kpixels"] = s.pixels / 1000.0;
    state.counters["draws"] = s.draws;
}

} // namespace stompwick
