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

// A surface size from the environment, or the fallback.
int benchSize(const char* variable, int fallback);

// With BENCH_DISCARD set, the installed backend stops every draw at the
// rasterizer from here on.
void applyBenchDiscard();

// The draws and vertices of the last frame submitted, as counters.
void countSubmission(benchmark::State& state);

} // namespace stompwick
