// A loudness meter for the tests: K-weighted, gated integrated loudness,
// short-term loudness, loudness range and true peak (4x oversampled), as a
// broadcast meter reads them. Input is interleaved 16-bit stereo at 44.1 kHz.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace stompwick::testing {

// Below every gate: what the meter reads for silence.
constexpr double kSilentLufs = -200.0;

struct LoudnessReading {
    double integrated = kSilentLufs; // LUFS
    double range = 0.0;              // LU
    double truePeak = kSilentLufs;   // dBTP
};

// The K-weighted mean square of both channels summed, per block of `hop`
// sample frames.
std::vector<double> weightedPower(const std::vector<std::int16_t>& stereo, long hop);

// Loudness of windows of `window` sample frames every `hop` (both whole
// multiples of the hop of `power`, 4,410 frames = 100 ms).
std::vector<double> windowLoudness(const std::vector<double>& power, int windowHops);

LoudnessReading measureLoudness(const std::vector<std::int16_t>& stereo);
double truePeakDb(const std::vector<std::int16_t>& stereo, long from = 0, long to = -1);

// A second-order high-pass at `hz`: what a small speaker leaves of a sound.
std::vector<std::int16_t> highPassed(const std::vector<std::int16_t>& stereo, double hz);
// A mono sound on both channels.
std::vector<std::int16_t> bothChannels(const std::vector<std::int16_t>& mono);

// 16-bit stereo WAV files as the tool writes them; empty if the file is not one.
std::vector<std::int16_t> readStereoWav(const std::string& path);

constexpr long kMeterHop = 4410; // 100 ms

} // namespace stompwick::testing
