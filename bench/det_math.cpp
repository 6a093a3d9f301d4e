// The game's own maths functions against libm's, on angles and distances of
// the sizes the simulation uses.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "game/det_math.h"

namespace stompwick {
namespace {

// Headings of a few turns, walk counters of a long session, plane offsets.
std::vector<float> arguments(float lo, float hi)
{
    std::vector<float> out(1024);
    // A fixed seed, so that a game function and its libm counterpart get the same arguments for
    // the same range. The unsigned arithmetic below wraps by definition.
    unsigned state = 12345;
    for (float& x : out) {
        state = state * 1664525u + 1013904223u;
        // Dropping 8 bits leaves 24, which a float holds exactly, and the scale makes them a
        // fraction below 1. From -7 to 7, a state of 0x80000000 gives one half and so x = 0.
        x = lo + (hi - lo) * static_cast<float>(state >> 8) * 0x1p-24f;
    }
    return out;
}

void unary(benchmark::State& state, float (*f)(float), float lo, float hi)
{
    const std::vector<float> xs = arguments(lo, hi);
    for (auto _ : state) {
        // Summing uses every result, and keeping the sum alive stops the compiler from dropping
        // the calls.
        float sum = 0;
        for (float x : xs) {
            sum += f(x);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(xs.size()));
}

void binary(benchmark::State& state, float (*f)(float, float))
{
    const std::vector<float> xs = arguments(-30, 30);
    for (auto _ : state) {
        float sum = 0;
        // Neighbours form the pairs, so 1024 values make 1023 calls, the number counted as items
        // below.
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            sum += f(xs[i], xs[i + 1]);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(xs.size() - 1));
}

// The std functions are overloaded; these wrappers give each a single float signature to pass as a
// pointer.
float libmSin(float x) { return std::sin(x); }
float libmCos(float x) { return std::cos(x); }
float libmAtan(float x) { return std::atan(x); }
float libmAtan2(float y, float x) { return std::atan2(y, x); }
float libmHypot(float x, float y) { return std::hypot(x, y); }

BENCHMARK_CAPTURE(unary, det_sin_turns, det::sin, -7.0f, 7.0f);
BENCHMARK_CAPTURE(unary, libm_sin_turns, libmSin, -7.0f, 7.0f);
// The wide range makes the functions reduce angles of thousands of turns, where the one above
// stays within about one turn either way.
BENCHMARK_CAPTURE(unary, det_sin_counter, det::sin, 0.0f, 20000.0f);
BENCHMARK_CAPTURE(unary, libm_sin_counter, libmSin, 0.0f, 20000.0f);
BENCHMARK_CAPTURE(unary, det_cos_turns, det::cos, -7.0f, 7.0f);
BENCHMARK_CAPTURE(unary, libm_cos_turns, libmCos, -7.0f, 7.0f);
BENCHMARK_CAPTURE(unary, det_atan, det::atan, -50.0f, 50.0f);
BENCHMARK_CAPTURE(unary, libm_atan, libmAtan, -50.0f, 50.0f);
BENCHMARK_CAPTURE(binary, det_atan2, det::atan2);
BENCHMARK_CAPTURE(binary, libm_atan2, libmAtan2);
BENCHMARK_CAPTURE(binary, det_hypot, det::hypot);
BENCHMARK_CAPTURE(binary, libm_hypot, libmHypot);

} // namespace
} // namespace stompwick
