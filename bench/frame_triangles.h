// The triangles a recorded frame sends, as benchmark counters: what the
// rasterizer is asked to set up besides the pixels it fills.
#pragma once

#include <functional>
#include <vector>

#include "render/triangle_stats.h"

namespace benchmark {
class State;
}

namespace stompwick {

// Records one frame with `record` into a list of its own, batches it as a
// submission would, and returns what it asks of the rasterizer. With
// BENCH_TRIANGLES_BY_DRAW set, prints the same for each draw.
TriangleStats recordedTriangles(const std::function<void()>& record, std::vector<StatePixels>* byState = nullptr);

// The same as counters: triangles, culled, off-screen, under 1 and 10
// pixels, pixels covered, and the draws after batching.
void countTriangles(benchmark::State& state, const std::function<void()>& record);

} // namespace stompwick
