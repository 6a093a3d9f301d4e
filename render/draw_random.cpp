/*
 * Keeps one random sequence for the whole program, with the last seed and reset count seen, so
 * that it restarts only when these change.
 */
#include "render/draw_random.h"

#include "game/random.h"

namespace stompwick {

namespace {

RandomSequence& sequence()
{
    static RandomSequence s;
    return s;
}

struct Seen {
    bool any = false;
    std::uint32_t seed = 0;
    int levelResets = 0;
};

Seen& seen()
{
    static Seen s;
    return s;
}

} // namespace

void followLevelReset(std::uint32_t seed, int levelResets)
{
    Seen& s = seen();
    // Without the any flag, a first seed of 0 with no resets would match the defaults.
    if (s.any && s.seed == seed && s.levelResets == levelResets) {
        return;
    }
    s = {true, seed, levelResets};
    sequence().seed(seed);
}

void seedDrawRandom(std::uint32_t seed)
{
    sequence().seed(seed);
}

float drawUniform(float low, float high)
{
    return sequence().uniform(low, high);
}

} // namespace stompwick
