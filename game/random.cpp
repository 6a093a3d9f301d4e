/*
 * Holds the one sequence the simulation draws from, behind free functions, along with the time and
 * seed of the last start-up. seedRandomForStartup picks the seed, keeps both values for the
 * recording header and restarts the sequence; seedRandom restarts it without touching them.
 */
#include "game/random.h"

namespace stompwick {

namespace {
RandomSequence gameSequence;
bool seedOverridden = false;
std::uint32_t overrideSeed = 0;
Seconds lastStartTime = 0;
std::uint32_t lastStartupSeed = 0;
} // namespace

void RandomSequence::seed(std::uint32_t seed)
{
    state_ = (static_cast<std::uint64_t>(seed) << 16) ^ 0x330EULL ^ 0x5DEECE66DULL;
    next(); // move away from the raw seed
}

int RandomSequence::next()
{
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>(state_ >> 33);
}

float RandomSequence::uniform(float low, float high)
{
    // The 2001 steps run from -1 to 1: a remainder of 500 gives -0.5, so for low 10 and high 20
    // the result is 12.5.
    const float unit = static_cast<float>(next() % 2001 - 1000) * 0.001f;
    return unit * ((high - low) / 2.0f) + (low + high) / 2.0f;
}

void setStartupSeedOverride(bool enabled, std::uint32_t seed)
{
    seedOverridden = enabled;
    overrideSeed = seed;
}

std::uint32_t seedRandomForStartup(Seconds startTime)
{
    lastStartTime = startTime;
    lastStartupSeed = seedOverridden ? overrideSeed : static_cast<std::uint32_t>(startTime);
    seedRandom(lastStartupSeed);
    return lastStartupSeed;
}

Seconds startupTime()
{
    return lastStartTime;
}

std::uint32_t startupSeed()
{
    return lastStartupSeed;
}

void seedRandom(std::uint32_t seed)
{
    gameSequence.seed(seed);
}

int gameRand()
{
    return gameSequence.next();
}

float uniformRandom(float low, float high)
{
    return gameSequence.uniform(low, high);
}

std::uint64_t randomState()
{
    return gameSequence.state();
}

} // namespace stompwick
