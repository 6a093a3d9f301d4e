// The game's own maths functions against the platform's: over the ranges the
// simulation feeds them, each result is within half an ulp of the true value
// (libm's double function) and within one ulp of libm's float
// function, and the special values come out as libm gives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game/det_math.h"

namespace stompwick {
namespace {

// Distance of `got` from `want` in ulps of the binade that holds want.
double ulpsFrom(float got, double want)
{
    int exponent = 0;
    std::frexp(std::fabs(want), &exponent);
    const double ulp = std::ldexp(1.0, std::max(exponent - 24, -149));
    return std::fabs(static_cast<double>(got) - want) / ulp;
}

double ulpsBetween(float a, float b)
{
    return ulpsFrom(a, static_cast<double>(b));
}

std::uint32_t bitsOf(float x)
{
    std::uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// A fixed stream of arguments: uniform on [lo, hi], or spread evenly over
// the magnitudes between lo and hi (both > 0) with random signs.
class Arguments {
public:
    Arguments(double lo, double hi, bool logarithmic)
        : lo_(lo)
        , hi_(hi)
        , log_(logarithmic)
    {
    }
    float next()
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        const double u = static_cast<double>(state_ >> 11) * 0x1p-53;
        if (!log_) {
            return static_cast<float>(lo_ + (hi_ - lo_) * u);
        }
        const double m = std::exp(std::log(lo_) + (std::log(hi_) - std::log(lo_)) * u);
        return static_cast<float>((state_ >> 10) & 1 ? -m : m);
    }

private:
    double lo_, hi_;
    bool log_;
    std::uint64_t state_ = 0x2545f4914f6cdd1dULL;
};

struct Worst {
    double exact = 0; // against the double function, rounded
    double libm = 0;  // against the float function
    float at = 0, at2 = 0;
};

struct UnaryCase {
    const char* name;
    std::function<float(float)> mine;
    std::function<float(float)> libmFloat;
    std::function<double(double)> libmDouble;
    double lo, hi;
    bool logarithmic;
};

// Headings, bearings and tilts live within a few turns; the walk counter
// and the vapour puffs' phases count up for a whole session; the far
// magnitudes check the range reduction where an angle has few bits left
// below its point.
TEST(DetMath, UnaryFunctionsStayWithinHalfAnUlp)
{
    const auto sinD = [](double x) { return std::sin(x); };
    const auto cosD = [](double x) { return std::cos(x); };
    const auto atanD = [](double x) { return std::atan(x); };
    const auto sinF = [](float x) { return std::sin(x); };
    const auto cosF = [](float x) { return std::cos(x); };
    const auto atanF = [](float x) { return std::atan(x); };
    const UnaryCase cases[] = {
        {"sin", det::sin, sinF, sinD, -0.7853981, 0.7853981, false},
        {"sin", det::sin, sinF, sinD, -7.0, 7.0, false},
        {"sin", det::sin, sinF, sinD, -200000.0, 200000.0, false},
        {"sin", det::sin, sinF, sinD, 1e-30, 1e-3, true},
        {"sin", det::sin, sinF, sinD, 1.0, 3e38, true},
        {"cos", det::cos, cosF, cosD, -0.7853981, 0.7853981, false},
        {"cos", det::cos, cosF, cosD, -7.0, 7.0, false},
        {"cos", det::cos, cosF, cosD, -200000.0, 200000.0, false},
        {"cos", det::cos, cosF, cosD, 1.0, 3e38, true},
        {"atan", det::atan, atanF, atanD, -1.0, 1.0, false},
        {"atan", det::atan, atanF, atanD, -50.0, 50.0, false},
        {"atan", det::atan, atanF, atanD, 1e-30, 1e30, true},
    };
    for (const UnaryCase& c : cases) {
        Arguments args(c.lo, c.hi, c.logarithmic);
        Worst worst;
        for (int i = 0; i < 200000; ++i) {
            const float x = args.next();
            const float got = c.mine(x);
            const double e = ulpsFrom(got, c.libmDouble(x));
            if (e > worst.exact) {
                worst.exact = e;
                worst.at = x;
            }
            worst.libm = std::max(worst.libm, ulpsBetween(got, c.libmFloat(x)));
        }
        const std::string what = std::string(c.name) + " on [" + std::to_string(c.lo) + ", " + std::to_string(c.hi) +
                                 "]: " + std::to_string(worst.exact) + " ulps at " + std::to_string(worst.at) +
                                 ", " + std::to_string(worst.libm) + " from libm's float function";
        EXPECT_LE(worst.exact, 0.5001) << what;
        EXPECT_LE(worst.libm, 1.0) << what;
    }
}

// Pairs across the plane the game plays on (a few tens of units) and
// across the magnitudes, every quadrant.
TEST(DetMath, BinaryFunctionsStayWithinHalfAnUlp)
{
    struct BinaryCase {
        const char* name;
        std::function<float(float, float)> mine;
        std::function<float(float, float)> libmFloat;
        std::function<double(double, double)> libmDouble;
        double lo, hi;
        bool logarithmic;
    };
    const auto atan2F = [](float y, float x) { return std::atan2(y, x); };
    const auto atan2D = [](double y, double x) { return std::atan2(y, x); };
    const auto hypotF = [](float x, float y) { return std::hypot(x, y); };
    const auto hypotD = [](double x, double y) { return std::hypot(x, y); };
    const BinaryCase cases[] = {
        {"atan2", det::atan2, atan2F, atan2D, -40.0, 40.0, false},
        {"atan2", det::atan2, atan2F, atan2D, 1e-20, 1e20, true},
        {"hypot", det::hypot, hypotF, hypotD, -40.0, 40.0, false},
        {"hypot", det::hypot, hypotF, hypotD, 1e-30, 1e30, true},
    };
    for (const BinaryCase& c : cases) {
        Arguments args(c.lo, c.hi, c.logarithmic);
        Worst worst;
        for (int i = 0; i < 200000; ++i) {
            const float a = args.next();
            const float b = args.next();
            const float got = c.mine(a, b);
            const double e = ulpsFrom(got, c.libmDouble(a, b));
            if (e > worst.exact) {
                worst.exact = e;
                worst.at = a;
                worst.at2 = b;
            }
            worst.libm = std::max(worst.libm, ulpsBetween(got, c.libmFloat(a, b)));
        }
        const std::string what = std::string(c.name) + " on [" + std::to_string(c.lo) + ", " + std::to_string(c.hi) +
                                 "]: " + std::to_string(worst.exact) + " ulps at (" + std::to_string(worst.at) +
                                 ", " + std::to_string(worst.at2) + "), " + std::to_string(worst.libm) +
                                 " from libm's float function";
        EXPECT_LE(worst.exact, 0.5001) << what;
        EXPECT_LE(worst.libm, 1.0) << what;
    }
}

// Angles next to multiples of pi/2 lose their leading bits to the
// reduction: the float nearest each of the first thousands of multiples,
// and its neighbours, where a short pi/2 would show at once; and on both
// sides of 2^18, where the reduction changes its method.
TEST(DetMath, ArgumentsNextToQuarterTurnsKeepTheirBits)
{
    double worst = 0;
    float at = 0;
    std::vector<int> multiples;
    for (int k = 1; k < 40000; ++k) {
        multiples.push_back(k);
        multiples.push_back(166886 - 20000 + k);
    }
    for (int k : multiples) {
        const float nearest = static_cast<float>(k * 1.5707963267948966);
        for (float x : {std::nextafter(nearest, 0.0f), nearest, std::nextafter(nearest, 1e30f)}) {
            for (int f = 0; f < 2; ++f) {
                const double e = f == 0 ? ulpsFrom(det::sin(x), std::sin(static_cast<double>(x)))
                                        : ulpsFrom(det::cos(x), std::cos(static_cast<double>(x)));
                if (e > worst) {
                    worst = e;
                    at = x;
                }
            }
        }
    }
    EXPECT_LE(worst, 0.5001) << "at " << at;
}

// Zeros keep their signs, infinities and NaNs give what C's functions give;
// bit for bit.
TEST(DetMath, SpecialValuesMatchTheCLibrary)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float tiny = std::numeric_limits<float>::denorm_min();
    const auto same = [](float got, float want) {
        return (std::isnan(got) && std::isnan(want)) || bitsOf(got) == bitsOf(want);
    };
    for (float x : {0.0f, -0.0f, inf, -inf, nan, tiny, -tiny}) {
        EXPECT_TRUE(same(det::sin(x), std::sin(x))) << "sin " << x << ": " << det::sin(x);
        EXPECT_TRUE(same(det::cos(x), std::cos(x))) << "cos " << x << ": " << det::cos(x);
        EXPECT_TRUE(same(det::atan(x), std::atan(x))) << "atan " << x << ": " << det::atan(x);
    }
    const float values[] = {0.0f, -0.0f, inf, -inf, nan, 1.0f, -1.0f};
    for (float y : values) {
        for (float x : values) {
            EXPECT_TRUE(same(det::atan2(y, x), std::atan2(y, x)))
                << "atan2(" << y << ", " << x << "): " << det::atan2(y, x) << " libm " << std::atan2(y, x);
            EXPECT_TRUE(same(det::hypot(x, y), std::hypot(x, y)))
                << "hypot(" << x << ", " << y << "): " << det::hypot(x, y) << " libm " << std::hypot(x, y);
        }
    }
}

} // namespace
} // namespace stompwick
