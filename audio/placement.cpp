#include "audio/placement.h"

#include <algorithm>
#include <cmath>

namespace stompwick::audio {

namespace {

// A sound this close is all round the listener: at the feet it is in the
// middle, and it reaches its own side only at this distance.
constexpr float kSpreadDistance = 2.0f;

} // namespace

Placement placeSound(float x, float z, PlaneVector right, float mostSide)
{
    Placement p;
    const float d = std::sqrt(x * x + z * z);
    // 1/d past a unit: 12 dB down at 4 units, then faded to nothing.
    p.gain = d <= kFullLevelDistance ? 1.0f : kFullLevelDistance / d;
    if (d >= kSilentDistance) {
        p.gain = 0.0f;
    } else if (d > kFadeFromDistance) {
        p.gain *= (kSilentDistance - d) / (kSilentDistance - kFadeFromDistance);
    }
    // The listener's frame: "at" is up x right.
    const float side = x * right.x + z * right.z;
    const float ahead = x * right.z - z * right.x;
    p.tone = d < 1.5f ? 0 : d < 3.0f ? 1 : d < 5.0f ? 2 : 3;
    p.behind = d > 0.75f && ahead < -0.25f * d;
    if (p.behind) {
        p.tone += 1;
    }
    p.tone = std::min(p.tone, kTones - 1);
    const float spread = std::clamp(d / kSpreadDistance, 0.0f, 1.0f);
    const float s = d > 1e-6f ? std::clamp(side / d, -1.0f, 1.0f) * spread * mostSide : 0.0f;
    p.x = s;
    p.z = -std::sqrt(std::max(0.0f, 1.0f - s * s));
    return p;
}

float pageFarEarDb(float side)
{
    // Web Audio's equal-power panner: azimuth from the front, the position
    // across the ears from it, and cos/sin gains.
    const float azimuth = std::asin(std::clamp(std::fabs(side), 0.0f, 1.0f)); // 0 .. pi/2
    const float across = (azimuth + 1.5707963f) / 3.1415927f;                 // 0.5 .. 1
    const float nearEar = std::sin(across * 1.5707963f);
    const float farEar = std::cos(across * 1.5707963f);
    return 20.0f * std::log10(std::max(farEar, 1e-6f) / nearEar);
}

} // namespace stompwick::audio
