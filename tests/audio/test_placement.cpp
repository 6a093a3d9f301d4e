// Where a sound is heard from: the level and the tone with distance, the
// difference of front and back, and how far one ear may fall under the
// other, measured on the loopback device (a table of places), and the same
// placement under the page's equal-power panning.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "audio/listener.h"
#include "audio/placement.h"
#include "audio/synth.h"
#include "loudness.h"
#include "sound_run.h"

namespace stompwick {
namespace {

using testing::kBlock;
using testing::Mix;
using testing::SoundRun;

double db(double ratio)
{
    return 20.0 * std::log10(ratio);
}

struct Heard {
    double level;  // dB, both ears, the start's own variation taken out
    double high;   // dB of what lies over 4 kHz against the whole
    double farEar; // dB the quieter ear is under the louder one
};

class Placement : public SoundRun {
protected:
    // The sizzle: one version, and most of it high, so that its tone shows.
    Heard hear(float ahead, float side)
    {
        const audio::PlaneVector r = audio::listenerRight(gameState());
        // "At" is up x right: (r.z, -r.x) in the plane.
        const float x = ahead * r.z + side * r.x;
        const float z = -ahead * r.x + side * r.z;
        updateSound();
        playSoundAt(SoundCue::melted, x, z);
        const Mix m = listen(12);
        listen(14);
        const double variation = sink.lastStart(SoundCue::melted).gain;
        const double all = m.rms(0, m.frames());
        const std::vector<std::int16_t> high = testing::highPassed(m.samples, 4000.0);
        Mix highMix;
        highMix.samples = high;
        const double l = m.rms(0, m.frames(), 0), rr = m.rms(0, m.frames(), 1);
        return Heard{db(all / variation), db(highMix.rms(0, highMix.frames()) / all), std::fabs(db(l / rr))};
    }
};

TEST_F(Placement, DistanceDarkensAndQuietensBehindIsDullerAndTheFarEarIsNeverLost)
{
    startUp();
    gameState().musicOn = 0;
    const Heard ref = hear(1.0f, 0.0f);
    struct Case {
        const char* what;
        float ahead, side;
        // Against 1 unit in front; the sizzle is mostly high, so the tone
        // takes some of its level too.
        double mostLevel, leastLevel;
        double mostHigh;              // the high share against 1 unit in front
        double leastFarEar, mostFarEar;
    };
    // clang-format off
    const Case cases[] = {
        {"at the feet",        0.1f,  0.15f,  1.0,  -1.0,   0.5,  0.0,  3.0},
        {"2 in front",         2.0f,  0.0f,  -4.0, -10.0,  -0.5,  0.0,  1.0},
        {"4 in front",         4.0f,  0.0f, -10.0, -20.0,  -2.0,  0.0,  1.0},
        {"6 in front",         6.0f,  0.0f, -14.0, -30.0,  -4.0,  0.0,  1.0},
        {"2 behind",          -2.0f,  0.0f,  -4.0, -12.0,  -1.5,  0.0,  1.0},
        {"1 to the right",     0.0f,  1.0f,   1.0,  -1.0,   0.5,  2.0,  9.0},
        {"3 to the right",     0.0f,  3.0f,  -8.0, -16.0,  -0.5,  8.0, 15.0},
        {"6 to the left",      0.0f, -6.0f, -14.0, -30.0,  -4.0,  8.0, 15.0},
        {"4 half right ahead", 2.83f, 2.83f,-10.0, -20.0,  -2.0,  4.0, 15.0},
        {"4 half left behind",-2.83f,-2.83f,-10.0, -20.0,  -3.0,  4.0, 15.0},
    };
    // clang-format on
    Heard front2{}, front4{}, front6{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Heard h = hear(c.ahead, c.side);
        std::printf("%-20s level %6.1f dB  high %5.1f dB  far ear %5.1f dB\n", c.what, h.level - ref.level,
                    h.high - ref.high, h.farEar);
        EXPECT_LE(h.level - ref.level, c.mostLevel);
        EXPECT_GE(h.level - ref.level, c.leastLevel);
        EXPECT_LE(h.high - ref.high, c.mostHigh);
        EXPECT_GE(h.farEar, c.leastFarEar);
        EXPECT_LE(h.farEar, c.mostFarEar);
        const std::string what = c.what;
        front2 = what == "2 in front" ? h : front2;
        front4 = what == "4 in front" ? h : front4;
        front6 = what == "6 in front" ? h : front6;
        if (what == "2 behind") {
            // Duller than in front (and so a little quieter).
            EXPECT_LT(h.high, front2.high - 1.0) << "behind sounds as bright as in front";
        }
    }
    // The high end goes further with every step out.
    EXPECT_LT(front4.high, front2.high - 1.0);
    EXPECT_LT(front6.high, front4.high - 1.0);
}

// The page's Web Audio pans with equal power; told the same places, its far
// ear stays within the same limit.
TEST(PagePlacement, EqualPowerPanningOfEveryPlaceKeepsTheFarEarWithin15Db)
{
    const audio::PlaneVector right{1.0f, 0.0f};
    double most = 0.0;
    for (int a = 0; a < 360; a += 15) {
        for (float d : {0.2f, 1.0f, 2.0f, 3.0f, 5.0f, 7.5f}) {
            const float rad = static_cast<float>(a) * 3.14159265f / 180.0f;
            const audio::Placement p = audio::placeSound(d * std::sin(rad), -d * std::cos(rad), right, audio::kPageMostSide);
            most = std::max(most, -static_cast<double>(audio::pageFarEarDb(p.x)));
        }
    }
    EXPECT_LE(most, 15.0);
    EXPECT_GE(most, 10.0) << "a sound to the side is not to the side in the page";
    // The level and the tone are the game's own, the same in the page:
    // 10 dB and more down at 4 units, darker with distance and behind.
    const audio::Placement near = audio::placeSound(0.0f, -1.0f, right);
    const audio::Placement far = audio::placeSound(0.0f, -4.0f, right);
    const audio::Placement behind = audio::placeSound(0.0f, 4.0f, right);
    EXPECT_LE(20.0 * std::log10(far.gain / near.gain), -10.0);
    EXPECT_GT(far.tone, near.tone);
    EXPECT_GT(behind.tone, far.tone);
    EXPECT_EQ(audio::placeSound(0.0f, -8.5f, right).gain, 0.0f);
}

} // namespace
} // namespace stompwick
