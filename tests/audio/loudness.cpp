/*
 * Measures the loudness of interleaved 16-bit stereo at 44.1 kHz and prepares samples for
 * measuring. The samples are filtered and squared into one power per hop; sliding windows over
 * those hops then give the gated integrated loudness and the range, while the peak is taken from
 * the unfiltered samples. Averages are formed on powers, and decibels come only at the end. No
 * state is kept between calls: the filters' memory lives in local objects.
 */
#include "loudness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace stompwick::testing {

namespace {

constexpr double kRate = 44100.0;
constexpr double kPi = 3.14159265358979323846;

// Second-order filter with its coefficients already divided by a0. z1 and z2 carry the past from
// sample to sample, so each channel and each stage needs its own instance, fed in order.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double run(double x)
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two stages of the K filter, made for this rate from their analogue
// prototypes: a high shelf of about +4 dB from 1.7 kHz (the head) and a
// high-pass at 38 Hz.
Biquad shelf()
{
    // Gain is 1 at the bottom of the spectrum and vh, about 1.585, at the top; vb shapes the
    // transition between them.
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(kPi * f0 / kRate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return Biquad{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                  2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad highPass()
{
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(kPi * f0 / kRate);
    const double a0 = 1.0 + k / q + k * k;
    // The numerator is not divided by a0, so the passband gain is a0, about 1.005, whereas
    // highPassed divides and gets exactly 1.
    return Biquad{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double toLufs(double power)
{
    // Zero power has no logarithm, hence the fixed floor. A power of 0.1 gives -10.691.
    return power > 0.0 ? -0.691 + 10.0 * std::log10(power) : kSilentLufs;
}

// Mean power of the windows above `gate`, as loudness.
double gatedMean(const std::vector<double>& powers, double gate)
{
    double sum = 0.0;
    long n = 0;
    for (double p : powers) {
        if (toLufs(p) > gate) {
            sum += p;
            ++n;
        }
    }
    return n > 0 ? toLufs(sum / static_cast<double>(n)) : kSilentLufs;
}

// Windows advance by one hop and overlap: 10 powers with windowHops 4 give 7 means. A series
// shorter than one window gives none.
std::vector<double> windowPowers(const std::vector<double>& power, int windowHops)
{
    std::vector<double> out;
    for (size_t i = 0; i + static_cast<size_t>(windowHops) <= power.size(); ++i) {
        double sum = 0.0;
        for (int k = 0; k < windowHops; ++k) {
            sum += power[i + static_cast<size_t>(k)];
        }
        out.push_back(sum / windowHops);
    }
    return out;
}

} // namespace

std::vector<double> weightedPower(const std::vector<std::int16_t>& stereo, long hop)
{
    const long frames = static_cast<long>(stereo.size() / 2);
    // One shelf and high-pass pair per channel, kept across hops so that no hop starts with a
    // fresh transient.
    Biquad filters[2][2] = {{shelf(), highPass()}, {shelf(), highPass()}};
    std::vector<double> out;
    double sum = 0.0;
    for (long f = 0; f < frames; ++f) {
        for (int c = 0; c < 2; ++c) {
            const double x = stereo[static_cast<size_t>(2 * f + c)] / 32768.0;
            const double y = filters[c][1].run(filters[c][0].run(x));
            // Both channels add into one sum without halving, so the same signal on both reads
            // about 3 dB above one channel alone.
            sum += y * y;
        }
        // Frames after the last full hop are dropped; hop must not be 0.
        if ((f + 1) % hop == 0) {
            out.push_back(sum / static_cast<double>(hop));
            sum = 0.0;
        }
    }
    return out;
}

std::vector<double> windowLoudness(const std::vector<double>& power, int windowHops)
{
    std::vector<double> out;
    for (double p : windowPowers(power, windowHops)) {
        out.push_back(toLufs(p));
    }
    return out;
}

double truePeakDb(const std::vector<std::int16_t>& stereo, long from, long to)
{
    // Four phases of a windowed sinc, 12 taps each side.
    constexpr int kTaps = 48;
    constexpr int kPhases = 4;
    double coeff[kPhases][kTaps];
    for (int p = 0; p < kPhases; ++p) {
        for (int t = 0; t < kTaps; ++t) {
            // Phase p estimates the signal p/4 of a sample after frame f. At phase 0 the sinc
            // peaks at t = 23, which is frame f itself.
            const double x = (t - kTaps / 2 + 1) - static_cast<double>(p) / kPhases;
            const double sinc = std::fabs(x) < 1e-12 ? 1.0 : std::sin(kPi * x) / (kPi * x);
            const double w = 0.5 + 0.5 * std::cos(kPi * x / (kTaps / 2));
            coeff[p][t] = sinc * w;
        }
    }
    const long frames = static_cast<long>(stereo.size() / 2);
    if (to < 0 || to > frames) {
        to = frames;
    }
    double most = 0.0;
    for (long f = std::max(0L, from); f < to; ++f) {
        for (int c = 0; c < 2; ++c) {
            for (int p = 0; p < kPhases; ++p) {
                double v = 0.0;
                for (int t = 0; t < kTaps; ++t) {
                    const long at = f + t - kTaps / 2 + 1;
                    // Neighbours outside the recording count as silence, but those outside
                    // from..to still contribute, as the range limits only the centres.
                    if (at >= 0 && at < frames) {
                        v += coeff[p][t] * stereo[static_cast<size_t>(2 * at + c)];
                    }
                }
                most = std::max(most, std::fabs(v));
            }
        }
    }
    return most > 0.0 ? 20.0 * std::log10(most / 32768.0) : kSilentLufs;
}

LoudnessReading measureLoudness(const std::vector<std::int16_t>& stereo)
{
    LoudnessReading r;
    const std::vector<double> power = weightedPower(stereo, kMeterHop);
    // Integrated: 400 ms blocks every 100 ms, gated at -70 LUFS and then
    // at 10 LU under the mean of what passed.
    const std::vector<double> blocks = windowPowers(power, 4);
    const double ungated = gatedMean(blocks, -70.0);
    r.integrated = gatedMean(blocks, ungated - 10.0);
    // Range: the spread (10th to 95th percentile) of 3 s windows, gated at
    // -70 and 20 LU under their mean.
    const std::vector<double> shortTerm = windowPowers(power, 30);
    const double gate = gatedMean(shortTerm, -70.0) - 20.0;
    std::vector<double> kept;
    for (double p : shortTerm) {
        // The second test matters when the mean lies under -50: a mean of -55 puts the gate at
        // -75, which alone would admit windows below -70.
        if (toLufs(p) > gate && toLufs(p) > -70.0) {
            kept.push_back(toLufs(p));
        }
    }
    if (kept.size() > 1) {
        std::sort(kept.begin(), kept.end());
        // Nearest rank without interpolation: of 11 values, 0.95 picks index 10 (9.5 rounded up)
        // and 0.10 picks index 1.
        auto at = [&](double q) { return kept[static_cast<size_t>(std::lround(q * static_cast<double>(kept.size() - 1)))]; };
        r.range = at(0.95) - at(0.10);
    }
    r.truePeak = truePeakDb(stereo);
    return r;
}

std::vector<std::int16_t> highPassed(const std::vector<std::int16_t>& stereo, double hz)
{
    const double k = std::tan(kPi * hz / kRate), q = 0.7071;
    const double a0 = 1.0 + k / q + k * k;
    const Biquad hp{1.0 / a0, -2.0 / a0, 1.0 / a0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    Biquad filters[2] = {hp, hp};
    std::vector<std::int16_t> out(stereo.size());
    for (size_t i = 0; i < stereo.size(); ++i) {
        // Even indices are left and odd ones right, each with its own filter memory.
        const double y = filters[i % 2].run(stereo[i]);
        // The filter can overshoot the 16-bit range; clamping keeps such a peak from wrapping to
        // the opposite sign.
        out[i] = static_cast<std::int16_t>(std::clamp(std::lround(y), -32768L, 32767L));
    }
    return out;
}

std::vector<std::int16_t> bothChannels(const std::vector<std::int16_t>& mono)
{
    std::vector<std::int16_t> out(mono.size() * 2);
    for (size_t i = 0; i < mono.size(); ++i) {
        out[2 * i] = out[2 * i + 1] = mono[i];
    }
    return out;
}

std::vector<std::int16_t> readStereoWav(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An unreadable file yields no bytes and fails the size test, which also has to come first to
    // make the indexing valid.
    if (bytes.size() < 44 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" || bytes[22] != 2 ||
        bytes[34] != 16) {
        return {};
    }
    std::vector<std::int16_t> out((bytes.size() - 44) / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        // Low byte first: 0x34 0x12 becomes 0x1234, and 0x00 0x80 becomes -32768 through the cast.
        out[i] = static_cast<std::int16_t>(bytes[44 + 2 * i] | (bytes[45 + 2 * i] << 8));
    }
    return out;
}

} // namespace stompwick::testing
