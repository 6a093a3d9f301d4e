// Reads a run's sound as the tests' meter does:
//   wav_meter MIX.wav [MUSIC.wav EFFECTS.wav]
// prints the mix's integrated loudness, range and true peak, and with the
// two buses of the same run apart, how far the music sits under the effects
// over 3 s windows.
#include <algorithm>
#include <cstdio>

#include "loudness.h"

using namespace stompwick::testing;

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: wav_meter MIX.wav [MUSIC.wav EFFECTS.wav]\n");
        return 2;
    }
    std::vector<std::int16_t> files[3];
    for (int i = 1; i < argc; ++i) {
        files[i - 1] = readStereoWav(argv[i]);
        if (files[i - 1].empty()) {
            std::fprintf(stderr, "%s is no 16-bit stereo WAV file\n", argv[i]);
            return 2;
        }
        const LoudnessReading r = measureLoudness(files[i - 1]);
        std::printf("%s: I %.1f LUFS, LRA %.1f LU, true peak %.2f dBTP\n", argv[i], r.integrated, r.range, r.truePeak);
    }
    if (argc == 4) {
        const std::vector<double> music = windowLoudness(weightedPower(files[1], kMeterHop), 30);
        const std::vector<double> effects = windowLoudness(weightedPower(files[2], kMeterHop), 30);
        std::vector<double> under;
        for (size_t i = 0; i < std::min(music.size(), effects.size()); i += 10) {
            if (effects[i] > -70.0) {
                under.push_back(effects[i] - music[i]);
            }
        }
        std::sort(under.begin(), under.end());
        const long over6 = std::count_if(under.begin(), under.end(), [](double d) { return d > 6.0; });
        if (!under.empty()) {
            std::printf("music under effects, 3 s windows: median %.1f LU, %ld of %zu windows more than 6 LU under\n",
                        under[under.size() / 2], over6, under.size());
        }
    }
    return 0;
}
