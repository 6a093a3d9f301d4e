/*
 * Folds the game state into one 64-bit hash, and separately counts what is on the plane.
 * digestState feeds the fields to a Digest in a fixed order, list by list, with pointers to
 * monsters replaced by list positions, because addresses differ between runs. The order and the
 * width of each value are part of the result, so adding, moving or retyping a field changes the
 * checksums, and values recorded earlier no longer match. Lists begin with a head record that
 * holds no data, so the walks start at head->next and accept a null head.
 */
#include "game/checksum.h"

#include <cstring>
#include <type_traits>

#include "game/random.h"

namespace stompwick {

namespace {

// FNV-1a over the value bytes of each field (never over padding).
class Digest {
public:
    template <typename T>
    void add(T value)
    {
        // Rejects pointers, whose addresses would differ from run to run, and enums, which callers
        // convert first. Floats are hashed by their bits, so 0.0 and -0.0 give different digests
        // although they compare equal.
        static_assert(std::is_arithmetic_v<T>);
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) {
            // The product wraps modulo 2^64, which is well defined for unsigned integers. Each
            // step depends on the hash so far, so the order of the bytes counts.
            hash_ = (hash_ ^ b) * 0x100000001b3ULL;
        }
    }

    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

// A monster pointer as its place in the world: 0 none, 1 the player's
// monster, 2 + n the n-th Target, -1 anything else (a stale pointer).
int monsterIndex(const GameState& g, const Monster* m)
{
    if (m == nullptr) {
        return 0;
    }
    if (m == &g.player) {
        return 1;
    }
    int n = 2;
    // Compares addresses without reading through `m`, so a pointer to a monster that is gone can
    // be passed in. The walk is linear in the number of Targets, for each pointer looked up.
    for (const Target* t = g.targets ? g.targets->next : nullptr; t != nullptr; t = t->next, ++n) {
        if (m == &t->monster) {
            return n;
        }
    }
    return -1;
}

void addMonster(Digest& d, const Monster& m)
{
    for (const VapourPuff& p : m.puffs) {
        d.add(p.x);
        d.add(p.y);
        d.add(p.z);
        d.add(p.size);
        d.add(p.phase);
    }
    for (float f : {m.energy, m.swayX, m.swayY, m.speed, m.turnRate, m.walkCost, m.bodyTop, m.reach,
                    m.bodyBottom, m.regen}) {
        d.add(f);
    }
    for (int i : {m.walkCounter, m.seed, m.heading, m.tilt, m.score, m.deathCounter, m.deadFrames, monsterTypeIndex(m.type),
                  m.dead, m.attacking, m.forward, m.backward, m.moved, m.blockedSteps, m.detourFrames}) {
        d.add(i);
    }
}

void addVehicles(Digest& d, const GameState& g, const Vehicle* head)
{
    int n = 0;
    for (const Vehicle* v = head ? head->next : nullptr; v != nullptr; v = v->next, ++n) {
        d.add(monsterIndex(g, v->target));
        for (float f : {v->x, v->y, v->z, v->dx, v->dz, v->maxRange, v->minRange, v->standOff, v->distance,
                        v->heading, v->speed, v->jitterX, v->jitterY, v->jitterZ}) {
            d.add(f);
        }
        // The casts give the braced list a single type, which the range-for needs to deduce it.
        for (int i : {v->reload, v->firing, v->hitPoints, v->steps, vehicleTypeIndex(v->type), int(v->variant)}) {
            d.add(i);
        }
    }
    // The count marks where a list ends. Without it, tanks A, B with wreck C would hash the same
    // bytes as tank A with wrecks B, C; with it the streams are A B 2 C 1 and A 1 B C 2.
    d.add(n);
}

template <typename Record>
int countOf(const Record* head)
{
    return listLength(head);
}

std::uint64_t digestState(const GameState& g, bool withCamera)
{
    Digest d;

    for (int i : {g.playing, g.choosing, g.paused}) {
        d.add(i);
    }
    // The view and the two camera angles are skipped entirely for the world checksum, so its
    // values can't be compared with those of stateChecksum.
    if (withCamera) {
        d.add(viewValue(g.view));
    }
    for (int i : {g.gameFrame, g.spawnInterval, g.reloadTime, g.monstersJoined}) {
        d.add(i);
    }
    d.add(g.shellSpread);
    for (int k : g.killCount) {
        d.add(k);
    }
    d.add(g.steer);
    d.add(g.planeOriginX);
    d.add(g.planeOriginZ);
    if (withCamera) {
        d.add(g.cameraAzimuth);
        d.add(g.cameraElevation);
    }
    addMonster(d, g.player);

    int n = 0;
    for (const Target* t = g.targets ? g.targets->next : nullptr; t != nullptr; t = t->next, ++n) {
        addMonster(d, t->monster);
        d.add(t->x);
        d.add(t->z);
    }
    d.add(n);

    addVehicles(d, g, g.tanks);
    addVehicles(d, g, g.slagTanks);

    n = 0;
    for (const Projectile* p = g.projectiles ? g.projectiles->next : nullptr; p != nullptr; p = p->next, ++n) {
        d.add(monsterIndex(g, p->owner));
        for (float f : {p->x, p->y, p->z, p->vx, p->vy, p->vz}) {
            d.add(f);
        }
        d.add(p->age);
        d.add(static_cast<signed char>(p->kind));
    }
    d.add(n);

    n = 0;
    for (const Explosion* e = g.explosions ? g.explosions->next : nullptr; e != nullptr; e = e->next, ++n) {
        d.add(monsterIndex(g, e->owner));
        d.add(e->x);
        d.add(e->y);
        d.add(e->z);
        d.add(e->age);
    }
    d.add(n);

    n = 0;
    for (const Tree* w = g.trees ? g.trees->next : nullptr; w != nullptr; w = w->next, ++n) {
        for (float f : {w->x, w->y, w->z, w->distance, w->bearing, w->top}) {
            d.add(f);
        }
        d.add(w->counter);
        d.add(w->fallDirection);
        d.add(static_cast<signed char>(w->kind));
        d.add(w->type);
        d.add(w->intact);
    }
    d.add(n);

    d.add(g.fireCount);
    // The count goes in as it is, but the loop also stops at the table's size, so a larger count
    // never reads past the end. Entries beyond the count are left over and don't affect the
    // digest.
    for (int i = 0; i < g.fireCount && i < kFireTableSize; ++i) {
        const Fire& f = g.fireTable[i];
        for (float v : {f.x, f.z, f.width, f.depth, f.height, f.glow}) {
            d.add(v);
        }
    }
    d.add(g.treeCount);
    d.add(g.nearTreeCount);
    d.add(g.vehicleCount);

    // The generator's state shows a run that drew a different number of random values even before
    // anything on the plane differs.
    d.add(randomState());
    return d.value();
}

} // namespace

std::uint64_t stateChecksum()
{
    return digestState(gameState(), true);
}

std::uint64_t worldChecksum()
{
    return digestState(gameState(), false);
}

// Walks the lists afresh on each call and changes nothing in the game state.
StateCounts stateCounts()
{
    const GameState& g = gameState();
    StateCounts c;
    c.targets = countOf(g.targets);
    for (const Vehicle* v = g.tanks ? g.tanks->next : nullptr; v != nullptr; v = v->next) {
        ++c.vehicleTotal;
        // An unknown type would index outside the array, so such a vehicle is counted in
        // vehicleTotal alone, and the total can exceed the sum of the types.
        if (isVehicleType(v->type)) {
            ++c.vehicles[vehicleTypeIndex(v->type)];
        }
        // Only -1 counts as stray: a null target gives 0 and the player's monster 1. The wrecks,
        // projectiles and explosions below are checked the same way.
        c.strayPointers += monsterIndex(g, v->target) < 0 ? 1 : 0;
    }
    for (const Vehicle* v = g.slagTanks ? g.slagTanks->next : nullptr; v != nullptr; v = v->next) {
        c.strayPointers += monsterIndex(g, v->target) < 0 ? 1 : 0;
    }
    c.wrecks = countOf(g.slagTanks);
    for (const Projectile* p = g.projectiles ? g.projectiles->next : nullptr; p != nullptr; p = p->next) {
        ++c.projectiles;
        c.strayPointers += monsterIndex(g, p->owner) < 0 ? 1 : 0;
    }
    for (const Explosion* e = g.explosions ? g.explosions->next : nullptr; e != nullptr; e = e->next) {
        ++c.explosions;
        c.strayPointers += monsterIndex(g, e->owner) < 0 ? 1 : 0;
    }
    c.fires = g.fireCount;
    for (const Tree* w = g.trees ? g.trees->next : nullptr; w != nullptr; w = w->next) {
        ++c.trees;
        if (w->kind == TreeClass::building && w->intact) {
            ++c.intactBuildings;
        }
    }
    return c;
}

} // namespace stompwick
