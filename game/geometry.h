// Small pieces of plane geometry shared by the simulation, the renderer and
// the overlays: the edge of the plane, angle wrapping and the search for the
// nearest monster.
#pragma once

#include <cmath>

#include "game/det_math.h"
#include "game/records.h"

namespace stompwick {

// The plane the player sees reaches 8 units each way from the player's
// monster at the origin. The world goes on beyond it, but what lies there is
// not drawn in the near views, cannot be hit by a falling shell and cannot be
// looked through by the army's eye.
constexpr float kPlaneHalf = 8.0f;

inline bool onPlane(float x, float z)
{
    return std::fabs(x) <= kPlaneHalf && std::fabs(z) <= kPlaneHalf;
}

constexpr float kDegreesPerRadian = 57.29577951f;

// An angle in radians brought into [0, 2 pi), the way headings and bearings
// are compared.
inline float wrapRadians(float a)
{
    while (a >= kTwoPi) {
        a -= kTwoPi;
    }
    while (a < 0.0f) {
        a += kTwoPi;
    }
    return a;
}

// An angle in tenths of a degree (the monsters' headings, the camera's
// azimuth) brought into [0, 3600) by one turn at most: they move a little
// each frame and are wrapped every frame.
template <typename T>
T wrapTenths(T a)
{
    if (a < T(0)) {
        a += T(3600);
    } else if (a >= T(3600)) {
        a -= T(3600);
    }
    return a;
}

// Two ways of measuring a distance on the plane are in use. They differ in
// the last bits, and those bits decide ties and are stored, so each caller
// keeps the one it has always used: the vehicles' step measures with hypot,
// vehicle creation and the beams' aim with the square root of the sum.
inline float hypotDistance(float dx, float dz)
{
    return det::hypot(dx, dz);
}

inline float rootDistance(float dx, float dz)
{
    return std::sqrt(dx * dx + dz * dz);
}

// The monster nearest to (x, z): the first Target in list order at the least
// distance, unless the player's monster at the origin is strictly nearer.
// With no Target on the plane it is the player's, however far.
// TargetT is Target or const Target, as the caller holds the list.
template <typename TargetT>
struct NearestMonster {
    TargetT* target = nullptr; // nullptr: the player's monster
    float x = 0, z = 0;        // where it stands
    float distance = 0;
};

template <typename TargetT, typename Distance>
NearestMonster<TargetT> nearestMonster(TargetT* targetListHead, float x, float z, Distance distance)
{
    NearestMonster<TargetT> out;
    float best = 10000.0f;
    for (TargetT* t = targetListHead != nullptr ? targetListHead->next : nullptr; t != nullptr; t = t->next) {
        const float d = distance(x - t->x, z - t->z);
        if (d < best) {
            best = d;
            out.target = t;
            out.x = t->x;
            out.z = t->z;
        }
    }
    const float d = distance(x, z);
    if (d < best || out.target == nullptr) {
        best = d;
        out.target = nullptr;
        out.x = 0;
        out.z = 0;
    }
    out.distance = best;
    return out;
}

} // namespace stompwick
