/*
 * Builds an in-between frame, at fraction t of the way from an earlier frame to a later one. The
 * result starts as a copy of the later frame, and then positions, angles and camera values are
 * pulled back towards the earlier one. Moving records are paired by id through ById, and one
 * without a partner, or too far from it, stays as the later frame has it. Values that are not
 * blended therefore come from the later frame.
 */
#include "render/blend.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace stompwick {

namespace {

// Tests each axis separately, so the limit is a square and not a circle; a step of exactly
// kLargestStep still counts as near.
bool near(float ax, float az, float bx, float bz)
{
    return std::fabs(ax - bx) <= kLargestStep && std::fabs(az - bz) <= kLargestStep;
}

int blendTilt(int a, int b, float t)
{
    return static_cast<int>(std::lround(blendValue(static_cast<float>(a), static_cast<float>(b), t)));
}

// The records of `before` by id, for the records of `after` to look up.
template <typename Record>
class ById {
public:
    explicit ById(const std::vector<Record>& records)
    {
        order_.reserve(records.size());
        for (const Record& r : records) {
            order_.push_back(&r);
        }
        std::sort(order_.begin(), order_.end(), [](const Record* a, const Record* b) { return a->id < b->id; });
    }

    const Record* find(RecordId id) const
    {
        auto it = std::lower_bound(order_.begin(), order_.end(), id,
                                   [](const Record* r, RecordId k) { return r->id < k; });
        // lower_bound gives the first id not below the one sought, so equality has to be checked;
        // an absent id gives null.
        return it != order_.end() && (*it)->id == id ? *it : nullptr;
    }

private:
    std::vector<const Record*> order_;
};

void blendVehicles(const std::vector<VehicleRecord>& before, std::vector<VehicleRecord>& now, float t)
{
    const ById<VehicleRecord> was(before);
    for (VehicleRecord& r : now) {
        const VehicleRecord* p = was.find(r.id);
        // A large jump is not motion to be smoothed: blending it would show the vehicle sliding
        // across the plane.
        if (p != nullptr && p->type == r.type && near(p->x, p->z, r.x, r.z)) {
            r.x = blendValue(p->x, r.x, t);
            r.y = blendValue(p->y, r.y, t);
            r.z = blendValue(p->z, r.z, t);
            r.heading = blendAngle(p->heading, r.heading, t, kTwoPi);
        }
    }
}

} // namespace

float blendValue(float a, float b, float t)
{
    return a + (b - a) * t;
}

// Turns the short way round a circle of size `full` and returns a value from 0 up to but not
// including `full`. From 3500 to 100 with 3600 and t 0.25, the difference -3400 becomes 200 and
// the result is 3550.
float blendAngle(float a, float b, float t, float full)
{
    float d = std::fmod(b - a, full);
    if (d > full * 0.5f) {
        d -= full;
    } else if (d < -full * 0.5f) {
        d += full;
    }
    float r = std::fmod(a + d * t, full);
    if (r < 0.0f) {
        r += full;
    }
    // Adding `full` to a tiny negative value can round to `full` itself, which must read as 0.
    return r >= full ? 0.0f : r;
}

int blendTenths(int a, int b, float t)
{
    const int r = static_cast<int>(std::lround(blendAngle(static_cast<float>(a), static_cast<float>(b), t, 3600.0f)));
    // Rounding can reach the full turn: 3599.7 becomes 3600 and is returned as 0.
    return r >= 3600 ? r - 3600 : r;
}

void blend(const FrameView& b, const FrameView& after, float t, FrameView& g)
{
    // Overwrites `g` first, so it must not be the same object as `b`.
    g = after;
    // Written as a negation so that a t that is not a number also ends here, with the later frame
    // unchanged.
    if (!b.built || !after.built || b.levelResets != after.levelResets || !(t < 1.0f)) {
        return;
    }
    t = std::max(t, 0.0f);
    const float back = 1.0f - t;

    // What stands still on the plane moves only by the player's walk.
    const float shiftX = b.planeOriginX - after.planeOriginX;
    const float shiftZ = b.planeOriginZ - after.planeOriginZ;
    // Shifts the standing things by the same amount as the plane's origin, keeping their distance
    // from it. With the origin going from 1.0 to 1.2 and t 0.25, it is drawn at 1.05, and an
    // object at 5.0 moves by -0.2 * 0.75 to 4.85: 3.8 away, as before.
    if (near(shiftX, shiftZ, 0.0f, 0.0f) && (shiftX != 0.0f || shiftZ != 0.0f)) {
        g.planeOriginX = blendValue(b.planeOriginX, after.planeOriginX, t);
        g.planeOriginZ = blendValue(b.planeOriginZ, after.planeOriginZ, t);
        auto shift = [&](float& x, float& z) {
            x = x + shiftX * back;
            z = z + shiftZ * back;
        };
        for (SceneryRecord& s : g.scenery) {
            shift(s.x, s.z);
        }
        for (SceneryRecord& s : g.nearScenery) {
            shift(s.x, s.z);
        }
        for (Fire& f : g.fires) {
            shift(f.x, f.z);
        }
    }

    g.player.heading = blendTenths(b.player.heading, after.player.heading, t);
    g.player.tilt = blendTilt(b.player.tilt, after.player.tilt, t);
    // A change of view is a cut, so the camera is not swept from one view to the other.
    if (b.shownView == after.shownView) {
        g.cameraAzimuth = blendAngle(b.cameraAzimuth, after.cameraAzimuth, t, 3600.0f);
        g.cameraElevation = blendValue(b.cameraElevation, after.cameraElevation, t);
        const float ax = std::sin(b.armyEyeAngle) * b.armyEyeDistance;
        const float az = std::cos(b.armyEyeAngle) * b.armyEyeDistance;
        const float bx = std::sin(after.armyEyeAngle) * after.armyEyeDistance;
        const float bz = std::cos(after.armyEyeAngle) * after.armyEyeDistance;
        // The step is judged by where the eye stands, since the same change of angle moves it
        // further at a greater distance. Blending angle and distance then carries it along an arc.
        if (near(ax, az, bx, bz) && std::fabs(b.armyEyeHeight - after.armyEyeHeight) <= kLargestStep) {
            g.armyEyeHeight = blendValue(b.armyEyeHeight, after.armyEyeHeight, t);
            g.armyEyeAngle = blendAngle(b.armyEyeAngle, after.armyEyeAngle, t, kTwoPi);
            g.armyEyeDistance = blendValue(b.armyEyeDistance, after.armyEyeDistance, t);
        }
    }

    const ById<MonsterRecord> monsters(b.monsters);
    for (MonsterRecord& r : g.monsters) {
        const MonsterRecord* p = monsters.find(r.id);
        if (p != nullptr && p->monster.type == r.monster.type && near(p->x, p->z, r.x, r.z)) {
            r.x = blendValue(p->x, r.x, t);
            r.z = blendValue(p->z, r.z, t);
            r.monster.heading = blendTenths(p->monster.heading, r.monster.heading, t);
            r.monster.tilt = blendTilt(p->monster.tilt, r.monster.tilt, t);
        }
    }
    blendVehicles(b.vehicles, g.vehicles, t);
    blendVehicles(b.wrecks, g.wrecks, t);
    const ById<ProjectileRecord> projectiles(b.projectiles);
    for (ProjectileRecord& r : g.projectiles) {
        const ProjectileRecord* p = projectiles.find(r.id);
        if (p != nullptr && p->kind == r.kind && near(p->x, p->z, r.x, r.z)) {
            r.x = blendValue(p->x, r.x, t);
            r.y = blendValue(p->y, r.y, t);
            r.z = blendValue(p->z, r.z, t);
        }
    }
    const ById<BlastRecord> blasts(b.blasts);
    for (BlastRecord& r : g.blasts) {
        const BlastRecord* p = blasts.find(r.id);
        if (p != nullptr && near(p->x, p->z, r.x, r.z)) {
            r.x = blendValue(p->x, r.x, t);
            r.y = blendValue(p->y, r.y, t);
            r.z = blendValue(p->z, r.z, t);
        }
    }
}

// Makes a new frame for each call; the form with `g` can reuse the memory its vectors already
// hold.
FrameView blend(const FrameView& before, const FrameView& after, float t)
{
    FrameView out;
    blend(before, after, t, out);
    return out;
}

} // namespace stompwick
