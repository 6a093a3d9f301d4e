#include "game/random.h"

namespace stompwick {

namespace {
// 64-bit linear congruential generator (Knuth's MMIX constants). The high
// bits are well mixed; the low ones are not, so only the top 31 are used.
std::uint64_t state = 1;
bool seedOverridden = false;
std::uint32_t overrideSeed = 0;
long lastStartTime = 0;
std::uint32_t lastStartupSeed = 0;
} // namespace

void setStartupSeedOverride(bool enabled, std::uint32_t seed)
{
    seedOverridden = enabled;
    overrideSeed = seed;
}

void seedRandomForStartup(long startTime)
{
    lastStartTime = startTime;
    lastStartupSeed = seedOverridden ? overrideSeed : static_cast<std::uint32_t>(startTime);
    seedRandom(lastStartupSeed);
}

long startupTime()
{
    return lastStartTime;
}

std::uint32_t startupSeed()
{
    return lastStartupSeed;
}

void seedRandom(std::uint32_t seed)
{
    state = (static_cast<std::uint64_t>(seed) << 16) ^ 0x330EULL ^ 0x5DEECE66DULL;
    gameRand(); // move away from the raw seed
}

int gameRand()
{
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>(state >> 33);
}

float uniformRandom(float low, float high)
{
    const float unit = static_cast<float>(gameRand() % 2001 - 1000) * 0.001f;
    return unit * ((high - low) / 2.0f) + (low + high) / 2.0f;
}

std::uint64_t randomState()
{
    return state;
}

} // namespace stompwick
