#include "game/det_math.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace stompwick::det {

namespace {

constexpr double kHalfPi = 0x1.921fb54442d18p0;
constexpr double kPi = 0x1.921fb54442d18p1;
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
constexpr double kTwoOverPiDouble = 0x1.45f306dc9c883p-1;
// pi/2 in three parts, the first two short enough that a quarter-turn count
// below 2^18 times either is exact.
constexpr double kHalfPi1 = 0x1.921fb544p0;
constexpr double kHalfPi2 = 0x1.0b4611a6p-34;
constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;

// The bits of 2/pi after the binary point, 32 to a word: enough for the
// largest float's quotient by pi/2 to keep 96 bits below its point.
constexpr std::uint32_t kTwoOverPi[] = {
    0xa2f9836e, 0x4e441529, 0xfc2757d1, 0xf534ddc0, 0xdb629599, 0x3c439041, 0xfe5163ab, 0xdebbc561,
};

std::uint32_t floatBits(float x)
{
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

bool isNan(float x)
{
    return (floatBits(x) & 0x7fffffffu) > 0x7f800000u;
}

bool isInfinite(float x)
{
    return (floatBits(x) & 0x7fffffffu) == 0x7f800000u;
}

bool signBit(float x)
{
    return (floatBits(x) >> 31) != 0;
}

float withSignOf(float magnitude, float sign)
{
    return signBit(sign) ? -magnitude : magnitude;
}

// 1/n!, exact but for the one rounding of the division: every n! up to
// 19! is a double (19! is 2^16 times an odd number of 40 bits).
constexpr double inverseFactorial(int n)
{
    double f = 1;
    for (int i = 2; i <= n; ++i) {
        f *= i;
    }
    return 1.0 / f;
}

constexpr double sinTerm(int k)
{
    return (k % 2 ? -1.0 : 1.0) * inverseFactorial(2 * k + 1);
}

constexpr double cosTerm(int k)
{
    return (k % 2 ? -1.0 : 1.0) * inverseFactorial(2 * k);
}

constexpr double atanTerm(int k)
{
    return (k % 2 ? -1.0 : 1.0) / (2 * k + 1);
}

// Taylor series, long enough that on |r| <= pi/4 the first term left out
// is below 1e-18 of the sum.
constexpr double kSinTerms[] = {sinTerm(1), sinTerm(2), sinTerm(3), sinTerm(4),
                                sinTerm(5), sinTerm(6), sinTerm(7), sinTerm(8)};
constexpr double kCosTerms[] = {cosTerm(1), cosTerm(2), cosTerm(3), cosTerm(4),
                                cosTerm(5), cosTerm(6), cosTerm(7), cosTerm(8)};
// On |a| <= tan(pi/16).
constexpr double kAtanTerms[] = {atanTerm(1), atanTerm(2), atanTerm(3), atanTerm(4),
                                 atanTerm(5), atanTerm(6), atanTerm(7), atanTerm(8),
                                 atanTerm(9), atanTerm(10), atanTerm(11), atanTerm(12)};

template <int N>
double horner(const double (&terms)[N], double z)
{
    double s = terms[N - 1];
    for (int i = N - 2; i >= 0; --i) {
        s = terms[i] + z * s;
    }
    return s;
}

double sinSmall(double r)
{
    const double z = r * r;
    return r + r * z * horner(kSinTerms, z);
}

double cosSmall(double r)
{
    const double z = r * r;
    return 1.0 + z * horner(kCosTerms, z);
}

// |x| = n pi/2 + r with |r| <= pi/4; n is returned modulo 4.
struct Reduced {
    int quadrant = 0;
    double r = 0;
};

// Bits [pos, pos + 32) of a 192-bit number, least significant word first.
std::uint32_t bitsAt(const std::uint32_t (&p)[6], int pos)
{
    const int i = pos / 32;
    const std::uint64_t lo = i < 6 ? p[i] : 0;
    const std::uint64_t hi = i + 1 < 6 ? p[i + 1] : 0;
    return static_cast<std::uint32_t>(((hi << 32) | lo) >> (pos % 32));
}

// For pi/4 < |x| < 2^18, the angles the game meets: Cody and Waite's
// subtraction of the quarter turns in parts, the last step kept exact as
// a sum of two doubles.
Reduced reduceNear(float ax)
{
    const double x = ax;
    const double n = static_cast<double>(static_cast<int>(x * kTwoOverPiDouble + 0.5));
    const double a = x - n * kHalfPi1;
    const double b = -(n * kHalfPi2);
    const double s = a + b;
    const double v = s - a;
    const double error = (a - (s - v)) + (b - v);
    Reduced out;
    out.quadrant = static_cast<int>(n) & 3;
    out.r = s + (error - n * kHalfPi3);
    return out;
}

// For any finite |x| > pi/4. The quotient |x| * 2/pi is formed exactly in
// integers from the float's 24-bit mantissa and a 160-bit window of 2/pi,
// so that an angle lying close to a multiple of pi/2 keeps all its digits
// after the whole quarter turns are taken away. The window leaves out the
// leading bits of 2/pi that would only add multiples of four quarter turns.
Reduced reduceFar(float ax)
{
    const std::uint32_t bits = floatBits(ax);
    const std::uint32_t mantissa = (bits & 0x7fffffu) | 0x800000u;
    const int e = static_cast<int>(bits >> 23) - 150; // |x| = mantissa * 2^e
    const int first = e >= 2 ? (e - 2) / 32 : 0;

    std::uint32_t p[6] = {};
    std::uint64_t carry = 0;
    for (int t = 4; t >= 0; --t) {
        const std::uint64_t product = static_cast<std::uint64_t>(mantissa) * kTwoOverPi[first + t] + carry;
        p[4 - t] = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
    p[5] = static_cast<std::uint32_t>(carry);

    const int point = 32 * (first + 5) - e; // bits of p below the binary point
    Reduced out;
    out.quadrant = static_cast<int>(bitsAt(p, point) & 3u);
    std::uint32_t f2 = bitsAt(p, point - 32);
    std::uint32_t f1 = bitsAt(p, point - 64);
    std::uint32_t f0 = bitsAt(p, point - 96);
    double sign = 1.0;
    if (f2 & 0x80000000u) {
        // Half a quarter turn or more: count the next quarter turn and go
        // back from it, negating the 96-bit fraction.
        out.quadrant = (out.quadrant + 1) & 3;
        sign = -1.0;
        f0 = ~f0;
        f1 = ~f1;
        f2 = ~f2;
        if (++f0 == 0 && ++f1 == 0) {
            ++f2;
        }
    }
    const double fraction = f2 * 0x1p-32 + f1 * 0x1p-64 + f0 * 0x1p-96;
    out.r = sign * fraction * kHalfPi;
    return out;
}

Reduced reduce(float ax)
{
    return ax < 0x1p18f ? reduceNear(ax) : reduceFar(ax);
}

// atan(a) for a >= 0, infinity included.
double atanPositive(double a)
{
    const bool inverted = a > 1.0;
    if (inverted) {
        a = 1.0 / a;
    }
    // Halve the angle twice, tan(t/2) = tan t / (1 + sqrt(1 + tan^2 t)),
    // down to tan(pi/16), where the series converges fast.
    a = a / (1.0 + std::sqrt(1.0 + a * a));
    a = a / (1.0 + std::sqrt(1.0 + a * a));
    const double t = 4.0 * (a + a * (a * a) * horner(kAtanTerms, a * a));
    return inverted ? kHalfPi - t : t;
}

} // namespace

float sin(float x)
{
    if (isNan(x) || isInfinite(x)) {
        return x - x;
    }
    const float ax = x < 0 ? -x : x;
    double s;
    if (ax <= kQuarterPi) {
        s = sinSmall(ax);
    } else {
        const Reduced red = reduce(ax);
        switch (red.quadrant) {
        case 0: s = sinSmall(red.r); break;
        case 1: s = cosSmall(red.r); break;
        case 2: s = -sinSmall(red.r); break;
        default: s = -cosSmall(red.r); break;
        }
    }
    const float result = static_cast<float>(s);
    return x < 0 ? -result : (x == 0 ? x : result);
}

float cos(float x)
{
    if (isNan(x) || isInfinite(x)) {
        return x - x;
    }
    const float ax = x < 0 ? -x : x;
    if (ax <= kQuarterPi) {
        return static_cast<float>(cosSmall(ax));
    }
    const Reduced red = reduce(ax);
    switch (red.quadrant) {
    case 0: return static_cast<float>(cosSmall(red.r));
    case 1: return static_cast<float>(-sinSmall(red.r));
    case 2: return static_cast<float>(-cosSmall(red.r));
    default: return static_cast<float>(sinSmall(red.r));
    }
}

float atan(float x)
{
    if (isNan(x)) {
        return x;
    }
    const double ax = x < 0 ? -static_cast<double>(x) : static_cast<double>(x);
    return withSignOf(static_cast<float>(atanPositive(ax)), x);
}

float atan2(float y, float x)
{
    if (isNan(x) || isNan(y)) {
        return x + y;
    }
    double angle;
    if (y == 0) {
        // Signed zeros tell which side of the axis: (+0, -0) is pi.
        if (!signBit(x)) {
            return y;
        }
        angle = kPi;
    } else if (x == 0) {
        angle = kHalfPi;
    } else if (isInfinite(x)) {
        if (isInfinite(y)) {
            angle = x > 0 ? kQuarterPi : 3.0 * kQuarterPi;
        } else {
            angle = x > 0 ? 0.0 : kPi;
        }
    } else if (isInfinite(y)) {
        angle = kHalfPi;
    } else {
        // Both finite and not zero: their quotient in double neither
        // overflows nor loses a bit that the float result would show.
        const double ay = y < 0 ? -static_cast<double>(y) : static_cast<double>(y);
        const double axd = x < 0 ? -static_cast<double>(x) : static_cast<double>(x);
        angle = atanPositive(ay / axd);
        if (x < 0) {
            angle = kPi - angle;
        }
    }
    return withSignOf(static_cast<float>(angle), y);
}

float hypot(float x, float y)
{
    if (isInfinite(x) || isInfinite(y)) {
        return INFINITY;
    }
    // A float's square is exact in double and cannot overflow there.
    const double dx = x;
    const double dy = y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

} // namespace stompwick::det
