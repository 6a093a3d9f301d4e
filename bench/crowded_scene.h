// The crowded plane of render_crowded.cpp, for the benchmarks that measure
// the same scene another way.
#pragma once

namespace benchmark {
class State;
}

namespace stompwick {

// Starts the shipped city on the benchmarks' context and crowds its plane;
// the finish takes the crowd away again.
void prepareCrowdedPlane(benchmark::State& state);
void finishCrowdedPlane(benchmark::State& state);

} // namespace stompwick
