// Where a sound is heard from: the level and the tone with distance, the
// difference of front and back, and how far one ear may fall under the
// other, measured on the loopback device.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "audio/placement.h"
#include "audio/synth.h"
#include "loudness.h"
#include "sound_run.h"

namespace stompwick {
namespace {

using testing::kBlock;
using testing::Mix;
using testing::SoundRun;

TEST_F(SoundRun, ScratchPanLaw)
{
    startUp();
    gameState().musicOn = 0;
    for (float a : {0.0f, 10.0f, 20.0f, 30.0f, 40.0f, 50.0f, 60.0f, 70.0f, 80.0f, 90.0f}) {
        const float rad = a * 3.14159265f / 180.0f;
        updateSound();
        playSoundAt(SoundCue::explosion, 2.5f * std::sin(rad), -2.5f * std::cos(rad));
        const Mix m = listen(20);
        listen(20);
        const double l = m.rms(0, m.frames(), 0), r = m.rms(0, m.frames(), 1);
        std::printf("angle %.0f: side %.3f far ear %.2f dB\n", a, std::sin(rad), 20.0 * std::log10(r / l));
    }
}

} // namespace
} // namespace stompwick
