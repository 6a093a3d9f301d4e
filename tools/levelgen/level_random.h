// The level generator's own random numbers. The shipped files must come out
// byte for byte the same on every machine, so nothing here depends on the
// C library's rand() or on the standard distributions (whose results differ
// between library versions).
#pragma once

#include <cstdint>

namespace stompwick::levelgen {

// SplitMix64: tiny, fast, and the same on every platform.
class LevelRandom {
public:
    explicit LevelRandom(std::uint64_t seed)
        : state_(seed)
    {
    }

    std::uint64_t next()
    {
        state_ += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in 0..n-1 (n > 0).
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

    double range(double a, double b) { return a + (b - a) * unit(); }

    bool chance(double p) { return unit() < p; }

private:
    std::uint64_t state_;
};

} // namespace stompwick::levelgen
