// The game's own start-up on the current offscreen context, shared by the
// render benchmarks so that they all time the same city.
#pragma once

namespace stompwick {

// Points the game at the shipped data, fixes the clock (so that no run is
// Christmas and every run lays out the same), and runs the start-up for a
// width x height surface. An exit the game asks for is ignored.
void startUpShippedCity(int width, int height);

} // namespace stompwick

namespace benchmark {
class State;
}

namespace stompwick {
class OffscreenContext;
}

namespace stompwick {

// A surface size from the environment, or the fallback.
int benchSize(const char* variable, int fallback);

// The one offscreen context every render benchmark draws on, BENCH_WIDTH x
// BENCH_HEIGHT (1024 x 768 unless set). One, because the installed backend
// belongs to the context it was made on: a benchmark that made another
// context current under it would draw with the first one's objects.
OffscreenContext& benchContext();
int benchWidth();
int benchHeight();

// With BENCH_DISCARD set, the installed backend stops every draw at the
// rasterizer from here on.
void applyBenchDiscard();

// The draws and vertices of the last frame submitted, as counters.
void countSubmission(benchmark::State& state);

} // namespace stompwick
