// The one pseudo-random generator of the game. A seed and an input script
// replay a game exactly, so nothing else in the game may draw randomness.
#pragma once

#include <cstdint>

namespace stompwick {

constexpr int kRandMax = 0x7fffffff;

void seedRandom(std::uint32_t seed);

// A non-negative pseudo-random integer in [0, kRandMax].
int gameRand();

// A value uniform in [low, high], drawn the game's way: one of 2001 steps.
float uniformRandom(float low, float high);

// Start-up seeds the generator with the start time. Tests and the
// headless tool replay a game by fixing that seed instead.
void setStartupSeedOverride(bool enabled, std::uint32_t seed = 0);
void seedRandomForStartup(long startTime);

// The start time and the seed of the last start-up, for recordings.
long startupTime();
std::uint32_t startupSeed();

// The generator's internal state, for the replay checksum.
std::uint64_t randomState();

} // namespace stompwick
