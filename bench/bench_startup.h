// The game's own start-up on the current offscreen context, shared by the
// render benchmarks so that they all time the same city.
#pragma once

namespace stompwick {

// Points the game at the shipped data, fixes the clock (so that no run is
// Christmas and every run lays out the same), and runs the start-up for a
// width x height surface. An exit the game asks for is ignored.
void startUpShippedCity(int width, int height);

} // namespace stompwick
