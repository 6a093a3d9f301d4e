/*
 * Keeps one shared random sequence for drawing, plus the seed and reset count last taken from the
 * game state, which decide when it restarts.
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

void followLevelReset(const GameState& g)
{
    Seen& s = seen();
    // The any flag makes the first call seed even when the state's seed and count are both 0.
    if (s.any && s.seed == g.randomSeed && s.levelResets == g.levelResets) {
        return;
    }
    s = {true, g.randomSeed, g.levelResets};
    sequence().seed(g.randomSeed);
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
