#include "audio/listener.h"

#include <cmath>

#include "game/frame_logic.h"

namespace stompwick::audio {

PlaneVector listenerRight(const GameState& g)
{
    // The screen's right in each view's own camera before the frame turns
    // it by the camera's elevation (about x, which leaves these alone) and
    // azimuth (about y).
    float rx = 1.0f;
    float rz = 0.0f;
    switch (shownView(g)) {
    case ViewCode::monster:
        // The eye looks along +z, so its right is -x.
        rx = -1.0f;
        break;
    case ViewCode::army:
        // Looking from (sin a, cos a) x distance towards the monster.
        rx = std::cos(g.armyEyeAngle);
        rz = -std::sin(g.armyEyeAngle);
        break;
    case ViewCode::map:
        // Seen from above through a mirrored projection: +x is on the right.
    default:
        // The Overview looks along -z from in front of the monster.
        break;
    }
    const float a = g.cameraAzimuth * kTenthDegree;
    const float c = std::cos(a);
    const float s = std::sin(a);
    PlaneVector r;
    r.x = rx * c - rz * s;
    r.z = rx * s + rz * c;
    const float length = std::sqrt(r.x * r.x + r.z * r.z);
    if (length > 1e-6f) {
        r.x /= length;
        r.z /= length;
    } else {
        r = PlaneVector{};
    }
    return r;
}

} // namespace stompwick::audio
