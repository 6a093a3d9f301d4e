/*
 * Copies the drawn poses of the game state into a snapshot, then overwrites the live state with
 * values between that snapshot and the present for as long as a BlendedPose exists. takeSnapshot
 * flattens each linked list into a vector sorted by record address; the constructor walks the live
 * lists and looks each record up there by binary search. Its writes go through set, which saves
 * the old bytes for the destructor to put back. Because saved_ holds raw pointers into the state,
 * no record may be freed while a pose lives.
 */
#include "render/blend.h"

#include <algorithm>
#include <cmath>

#include "game/frame_logic.h"

namespace stompwick {

namespace {

// The list head carries no record of its own, so the walk starts at head->next, and a null head
// gives an empty vector.
template <typename Record, typename Fill>
void collect(const Record* head, std::vector<PoseRecord>& out, Fill fill)
{
    out.clear();
    for (const Record* r = head != nullptr ? head->next : nullptr; r != nullptr; r = r->next) {
        PoseRecord p;
        p.key = r;
        fill(*r, p);
        out.push_back(p);
    }
    // find does a binary search by the same order, so it would miss records if this sort were
    // dropped.
    std::sort(out.begin(), out.end(), [](const PoseRecord& a, const PoseRecord& b) { return a.key < b.key; });
}

// Compares addresses without following them, so a key whose record has since been freed does no
// harm. The result points into the vector and lasts until that changes.
const PoseRecord* find(const std::vector<PoseRecord>& poses, const void* key)
{
    auto it = std::lower_bound(poses.begin(), poses.end(), key,
                               [](const PoseRecord& p, const void* k) { return p.key < k; });
    return it != poses.end() && it->key == key ? &*it : nullptr;
}

// Tests each axis by itself, so a diagonal move of 2 by 2 still counts as near. Height is left to
// the caller.
bool near(float ax, float az, float bx, float bz)
{
    return std::fabs(ax - bx) <= kLargestStep && std::fabs(az - bz) <= kLargestStep;
}

void fillVehicle(const Vehicle& v, PoseRecord& p)
{
    p.x = v.x;
    p.y = v.y;
    p.z = v.z;
    p.heading = v.heading;
    p.kind = static_cast<int>(v.type);
}

} // namespace

float blendValue(float a, float b, float t)
{
    return a + (b - a) * t;
}

// From 3550 to 50 in a turn of 3600 the difference is -3500, which becomes +100, so halfway gives
// 3600 and wraps to 0. A difference of exactly half a turn keeps its sign.
float blendAngle(float a, float b, float t, float full)
{
    float d = std::fmod(b - a, full);
    if (d > full * 0.5f) {
        d -= full;
    } else if (d < -full * 0.5f) {
        d += full;
    }
    float r = std::fmod(a + d * t, full);
    // fmod keeps the sign of its first argument, so a blend that passes below zero needs a turn
    // added: -25 becomes 3575.
    if (r < 0.0f) {
        r += full;
    }
    // Adding full to a tiny negative r can round to full itself, which lies outside the range.
    return r >= full ? 0.0f : r;
}

int blendTenths(int a, int b, float t)
{
    const int r = static_cast<int>(std::lround(blendAngle(static_cast<float>(a), static_cast<float>(b), t, 3600.0f)));
    // Rounding can reach the full turn again: 3599 to 0 at 0.6 gives 3599.6, which rounds to 3600
    // and becomes 0.
    return r >= 3600 ? r - 3600 : r;
}

void takeSnapshot(const GameState& g, BlendSnapshot& s)
{
    s.taken = true;
    s.levelResets = g.levelResets;
    s.shownView = shownView(g);
    s.planeOriginX = g.planeOriginX;
    s.planeOriginZ = g.planeOriginZ;
    s.playerHeading = g.player.heading;
    s.playerTilt = g.player.tilt;
    s.cameraAzimuth = g.cameraAzimuth;
    s.cameraElevation = g.cameraElevation;
    s.armyEyeHeight = g.armyEyeHeight;
    s.armyEyeAngle = g.armyEyeAngle;
    s.armyEyeDistance = g.armyEyeDistance;
    collect(g.targets, s.targets, [](const Target& t, PoseRecord& p) {
        p.x = t.x;
        p.z = t.z;
        p.heading = static_cast<float>(t.monster.heading);
        p.tilt = t.monster.tilt;
        p.kind = t.monster.type;
    });
    collect(g.tanks, s.vehicles, fillVehicle);
    collect(g.slagTanks, s.wrecks, fillVehicle);
    collect(g.projectiles, s.projectiles, [](const Projectile& r, PoseRecord& p) {
        p.x = r.x;
        p.y = r.y;
        p.z = r.z;
        p.kind = r.kind;
    });
    // Explosions leave kind at 0, as they are matched by address and distance alone.
    collect(g.explosions, s.explosions, [](const Explosion& e, PoseRecord& p) {
        p.x = e.x;
        p.y = e.y;
        p.z = e.z;
    });
}

BlendedPose::BlendedPose(GameState& g, const BlendSnapshot& b, float t)
{
    // Written as a negation so that a NaN fraction also returns here. saved_ is then empty and the
    // destructor has nothing to restore.
    if (!b.taken || b.levelResets != g.levelResets || !(t < 1.0f)) {
        return;
    }
    t = std::max(t, 0.0f);
    const float back = 1.0f - t;

    // What stands still on the plane moves only by the player's walk.
    const float shiftX = b.planeOriginX - g.planeOriginX;
    // Both shifts must be worked out before the origin is overwritten below.
    const float shiftZ = b.planeOriginZ - g.planeOriginZ;
    if (near(shiftX, shiftZ, 0.0f, 0.0f) && (shiftX != 0.0f || shiftZ != 0.0f)) {
        set(g.planeOriginX, blendValue(b.planeOriginX, g.planeOriginX, t));
        set(g.planeOriginZ, blendValue(b.planeOriginZ, g.planeOriginZ, t));
        // Moves a point back by the part of the walk not yet shown. If the origin went from 10 to
        // 9, then at 0.25 it is drawn at 9.75 and a tree now at 5 at 5.75, so their distance stays
        // the same.
        auto shift = [&](float& x, float& z) {
            set(x, x + shiftX * back);
            set(z, z + shiftZ * back);
        };
        for (int i = 0; i < g.treeCount; ++i) {
            shift(g.treeTable[i].x, g.treeTable[i].z);
        }
        for (int i = 0; i < g.nearTreeCount; ++i) {
            shift(g.nearTreeTable[i].x, g.nearTreeTable[i].z);
        }
        for (int i = 0; i < g.fireCount; ++i) {
            shift(g.fireTable[i].x, g.fireTable[i].z);
        }
    }

    set(g.player.heading, blendTenths(b.playerHeading, g.player.heading, t));
    set(g.player.tilt, static_cast<int>(std::lround(blendValue(static_cast<float>(b.playerTilt),
                                                                static_cast<float>(g.player.tilt), t))));
    // After a change of view the old camera values belong to another view, so the new ones are
    // used unblended.
    if (b.shownView == shownView(g)) {
        set(g.cameraAzimuth, blendAngle(b.cameraAzimuth, g.cameraAzimuth, t, 3600.0f));
        set(g.cameraElevation, blendValue(b.cameraElevation, g.cameraElevation, t));
        // Compares the eye as points, since angles alone mislead: 0.1 and 6.2 radians differ by
        // 6.1 but lie close together on the circle.
        const float ax = std::sin(b.armyEyeAngle) * b.armyEyeDistance;
        const float az = std::cos(b.armyEyeAngle) * b.armyEyeDistance;
        const float bx = std::sin(g.armyEyeAngle) * g.armyEyeDistance;
        const float bz = std::cos(g.armyEyeAngle) * g.armyEyeDistance;
        if (near(ax, az, bx, bz) && std::fabs(b.armyEyeHeight - g.armyEyeHeight) <= kLargestStep) {
            set(g.armyEyeHeight, blendValue(b.armyEyeHeight, g.armyEyeHeight, t));
            set(g.armyEyeAngle, blendAngle(b.armyEyeAngle, g.armyEyeAngle, t, kTwoPi));
            set(g.armyEyeDistance, blendValue(b.armyEyeDistance, g.armyEyeDistance, t));
        }
    }

    for (Target* r = g.targets != nullptr ? g.targets->next : nullptr; r != nullptr; r = r->next) {
        const PoseRecord* p = find(b.targets, r);
        // The distance test reads the live position, so it has to come before set changes it.
        if (p != nullptr && p->kind == r->monster.type && near(p->x, p->z, r->x, r->z)) {
            set(r->x, blendValue(p->x, r->x, t));
            set(r->z, blendValue(p->z, r->z, t));
            set(r->monster.heading, blendTenths(static_cast<int>(p->heading), r->monster.heading, t));
            set(r->monster.tilt,
                static_cast<int>(std::lround(blendValue(static_cast<float>(p->tilt), static_cast<float>(r->monster.tilt), t))));
        }
    }
    // Each list is matched against its own snapshot, so a record that joins slagTanks during the
    // step is not found among the wrecks and stays where it is. Headings here are radians, hence
    // the turn of kTwoPi.
    auto vehicles = [&](Vehicle* head, const std::vector<PoseRecord>& poses) {
        for (Vehicle* r = head != nullptr ? head->next : nullptr; r != nullptr; r = r->next) {
            const PoseRecord* p = find(poses, r);
            if (p != nullptr && p->kind == static_cast<int>(r->type) && near(p->x, p->z, r->x, r->z)) {
                set(r->x, blendValue(p->x, r->x, t));
                set(r->y, blendValue(p->y, r->y, t));
                set(r->z, blendValue(p->z, r->z, t));
                set(r->heading, blendAngle(p->heading, r->heading, t, kTwoPi));
            }
        }
    };
    vehicles(g.tanks, b.vehicles);
    vehicles(g.slagTanks, b.wrecks);
    for (Projectile* r = g.projectiles != nullptr ? g.projectiles->next : nullptr; r != nullptr; r = r->next) {
        const PoseRecord* p = find(b.projectiles, r);
        if (p != nullptr && p->kind == r->kind && near(p->x, p->z, r->x, r->z)) {
            set(r->x, blendValue(p->x, r->x, t));
            set(r->y, blendValue(p->y, r->y, t));
            set(r->z, blendValue(p->z, r->z, t));
        }
    }
    for (Explosion* r = g.explosions != nullptr ? g.explosions->next : nullptr; r != nullptr; r = r->next) {
        const PoseRecord* p = find(b.explosions, r);
        if (p != nullptr && near(p->x, p->z, r->x, r->z)) {
            set(r->x, blendValue(p->x, r->x, t));
            set(r->y, blendValue(p->y, r->y, t));
            set(r->z, blendValue(p->z, r->z, t));
        }
    }
}

BlendedPose::~BlendedPose()
{
    // Newest first, so that a field set twice gets its first value back.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        // Copying raw bytes lets one list hold both int and float fields and restores them
        // exactly, where undoing the arithmetic could leave rounding errors.
        std::memcpy(it->field, it->bytes, it->size);
    }
}

} // namespace stompwick
