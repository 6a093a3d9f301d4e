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
// below 2^18 times either is exact; the third is the rest to double's
// precision.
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
// 18! is below 2^53, so the products are exact.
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
// On |t| <= 1/32.
constexpr double kAtanTerms[] = {atanTerm(1), atanTerm(2), atanTerm(3), atanTerm(4), atanTerm(5)};

// atan(k/16) for k = 0..16, as the nearest double and what is left of it.
constexpr double kAtanSixteenths[17][2] = {
    {0x0.0p+0, 0x0.0p+0},
    {0x1.ff55bb72cfdeap-5, -0x1.c934d86d23f1dp-60},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.7b97b4bce5b02p-3, 0x1.347b0b4f881cap-58},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.362773707ebccp-2, -0x1.963a544b672d8p-57},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.a64eec3cc23fdp-2, -0x1.24dec1b50b7ffp-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.0657e94db30d0p-1, -0x1.d5b495f6349e6p-56},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.345f01cce37bbp-1, 0x1.1021137c71102p-55},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.5d58987169b18p-1, 0x1.0028e4bc5e7cap-57},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.819d0b7158a4dp-1, -0x1.bf76229d3b917p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};

// The polynomials by Estrin's scheme: the same terms as Horner's rule, in
// a third of the dependent steps.
double series8(const double (&c)[8], double z)
{
    const double z2 = z * z;
    const double z4 = z2 * z2;
    const double low = (c[0] + c[1] * z) + z2 * (c[2] + c[3] * z);
    const double high = (c[4] + c[5] * z) + z2 * (c[6] + c[7] * z);
    return low + z4 * high;
}

double series5(const double (&c)[5], double z)
{
    const double z2 = z * z;
    return (c[0] + c[1] * z) + z2 * ((c[2] + c[3] * z) + z2 * c[4]);
}

double sinSmall(double r)
{
    const double z = r * r;
    return r + r * z * series8(kSinTerms, z);
}

double cosSmall(double r)
{
    const double z = r * r;
    return 1.0 + z * series8(kCosTerms, z);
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

// atan(y/x) for finite y, x >= 0, not both zero. Above the diagonal it is
// the quarter turn less atan(x/y), so that the table covers [0, 1]: the
// nearest sixteenth c of the quotient, and atan(c) + atan(t) with
// t = (q - c) / (1 + q c), |t| <= 1/32. The quotient is never formed:
// t is (16 n - k d) / (16 d + k n), both of whose products are exact.
double atanOfQuotient(double y, double x)
{
    const bool steep = y > x;
    const double n = steep ? x : y;
    const double d = steep ? y : x;
    // Only to pick the sixteenth: a float's quotient is near enough.
    const int k = static_cast<int>(16.0f * (static_cast<float>(n) / static_cast<float>(d)) + 0.5f);
    const double t = (16.0 * n - k * d) / (16.0 * d + k * n);
    const double z = t * t;
    const double a = kAtanSixteenths[k][0] + (kAtanSixteenths[k][1] + (t + t * z * series5(kAtanTerms, z)));
    return steep ? kHalfPi - a : a;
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
    if (isInfinite(x)) {
        return withSignOf(static_cast<float>(kHalfPi), x);
    }
    const double ax = x < 0 ? -static_cast<double>(x) : static_cast<double>(x);
    return withSignOf(static_cast<float>(atanOfQuotient(ax, 1.0)), x);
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
        const double ay = y < 0 ? -static_cast<double>(y) : static_cast<double>(y);
        const double axd = x < 0 ? -static_cast<double>(x) : static_cast<double>(x);
        angle = atanOfQuotient(ay, axd);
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
