// Pseudo-random sequences. The game draws from one sequence of its own: a
// seed and an input script replay a game exactly, as long as only the
// simulation draws from it. What only shows (the beams' flicker) comes from
// the renderer's own sequence, so that no graphics setting changes the game.
#pragma once

#include <cstdint>

#include "game/clock.h"

namespace stompwick {

constexpr int kRandMax = 0x7fffffff;

// A 64-bit linear congruential generator (Knuth's MMIX constants). The high
// bits are well mixed; the low ones are not, so only the top 31 are used.
class RandomSequence {
public:
    void seed(std::uint32_t seed);

    // A non-negative pseudo-random integer in [0, kRandMax].
    int next();

    // A value uniform in [low, high], drawn the game's way: one of 2001 steps.
    float uniform(float low, float high);

    std::uint64_t state() const { return state_; }

private:
    std::uint64_t state_ = 1;
};

// The game's sequence.
void seedRandom(std::uint32_t seed);
int gameRand();
float uniformRandom(float low, float high);

// Start-up seeds the generator with the start time. Tests and the
// headless tool replay a game by fixing that seed instead. Returns the seed
// it used.
void setStartupSeedOverride(bool enabled, std::uint32_t seed = 0);
std::uint32_t seedRandomForStartup(Seconds startTime);

// The start time and the seed of the last start-up, for recordings.
Seconds startupTime();
std::uint32_t startupSeed();

// The generator's internal state, for the replay checksum.
std::uint64_t randomState();

} // namespace stompwick
