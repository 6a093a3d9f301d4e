/*
 * Steps the fixed objects of the plane once a frame: measures them from the origin, lets buildings
 * act by themselves, and takes destroyed ones off the list with sound and debris. updateTrees
 * walks a linked list whose first record is only a head, and runs a building's own behaviour
 * before it tests for collapse. What a collapse throws goes to the projectiles. The room check and
 * its reset share one flag kept outside the game state.
 */
#include "game/trees.h"

#include <cmath>

#include "game/det_math.h"
#include "game/projectiles.h"
#include "game/random.h"
#include "game/report.h"
#include "game/sound.h"

namespace stompwick {

namespace {

bool treeListFullReported = false;

// A flame column stands until its counter reaches 20; the collapse test of that same step then
// removes it.
constexpr int kFlameColumnFrames = 20;
constexpr int kPylonFallFrames = 40;

float randomStep()
{
    return static_cast<float>(gameRand() % 2001 - 1000);
}

void actOnItsOwn(Tree& w, int christmas)
{
    const BuildingType type = asBuildingType(w.type);
    if (type == BuildingType::flameColumn) {
        if (++w.counter >= kFlameColumnFrames) {
            w.intact = 0;
        }
    } else if (type == BuildingType::fountain) {
        // The fountains are frozen on 25 December.
        if (w.intact != 0 && christmas == 0) {
            // Sideways speed is at most 1000 * 0.005 * 0.001 * 2 = 0.01 either way, against 0.05
            // upward, so the jet stays narrow.
            const float vx = randomStep() * 0.005f * 0.001f * 2.0f;
            const float vz = randomStep() * 0.005f * 0.001f * 2.0f;
            addProjectile(w.x, -0.4f, w.z, ProjectileKind::droplet, vx, 0.05f, vz, 0, nullptr);
        }
    } else if (type == BuildingType::pylon && w.intact == 0) {
        if (w.counter < kPylonFallFrames) {
            ++w.counter;
        }
        // -1 means the fall has not begun. The draw replaces it with 0 to 359, so sound and
        // direction come once per pylon.
        if (w.fallDirection == -1) {
            playSoundAt(SoundCue::collapse, w.x, w.z);
            w.fallDirection = gameRand() % 360;
            w.top = -0.4f;
        }
    }
}

// Only makes the effects; the caller still has to unlink and free the record.
void collapse(const Tree& w)
{
    playSoundAt(SoundCue::collapse, w.x, w.z);
    if (w.kind == TreeClass::building) {
        const float speed = std::sqrt(0.015f) * 0.7071f;
        const int layers = buildingInfo(w.type).debrisLayers;
        // Three by three columns, `layers` high, each place throwing with an even chance: 4 layers
        // give 36 places and about 18 pieces.
        for (int i = -1; i <= 1; ++i) {
            for (int j = 0; j < layers; ++j) {
                for (int k = -1; k <= 1; ++k) {
                    if (gameRand() % 100 < 50) {
                        // Two separate angles from -pi to pi, so x and z speeds vary independently
                        // while the upward speed is fixed.
                        const float a1 = randomStep() * kPi * 0.001f;
                        const float a2 = randomStep() * kPi * 0.001f;
                        addProjectile(w.x + 0.2f * i, w.y + 0.2f * j + 0.1f, w.z + 0.2f * k,
                                      ProjectileKind::ballistic, speed * det::sin(a2), speed,
                                      speed * det::cos(a1), 75.0f, nullptr);
                    }
                }
            }
        }
        if (asBuildingType(w.type) == BuildingType::waterTower) {
            for (int n = 0; n < 30; ++n) {
                const float vx = randomStep() * 0.02f * 0.001f * 2.0f;
                const float vy = randomStep() * 0.05f * 0.001f;
                const float vz = randomStep() * 0.02f * 0.001f * 2.0f;
                addProjectile(w.x, 0.0f, w.z, ProjectileKind::droplet, vx, vy, vz, 0, nullptr);
            }
        }
    }
    addProjectile(w.x - 0.2f, -0.86f, w.z + 0.2f, ProjectileKind::burningSpot, 0, -0.0005f, 0, 10000.0f, nullptr);
    addProjectile(w.x + 0.2f, -0.86f, w.z + 0.2f, ProjectileKind::burningSpot, 0, -0.0005f, 0, 10000.0f, nullptr);
    addProjectile(w.x, -0.86f, w.z - 0.2f, ProjectileKind::burningSpot, 0, -0.0005f, 0, 10000.0f, nullptr);
}

} // namespace

bool treeListHasRoom()
{
    // Below the table's size, not up to it: the per-frame tables keep their
    // last slot free, and a list as long as the table overflows the near
    // table every frame.
    const GameState& g = gameState();
    if (listLength(g.trees) < kTreeTableSize - 1) {
        return true;
    }
    if (!treeListFullReported) {
        treeListFullReported = true;
        reportError("Too many objects for the tree table; the rest are left out");
    }
    return false;
}

void reportFullTreeListAgain()
{
    treeListFullReported = false;
}

void updateTrees(Tree* trees, int christmas)
{
    if (trees == nullptr) {
        return;
    }
    Tree* prev = trees;
    Tree* w = prev->next;
    while (w != nullptr) {
        w->distance = std::sqrt(w->x * w->x + w->z * w->z);
        // Adding pi turns the direction around, towards the origin: an object at x 0, z 5 gets pi,
        // whose sine is 0 and cosine -1.
        w->bearing = det::atan2(w->x, w->z) + kPi;

        if (w->kind == TreeClass::building) {
            actOnItsOwn(*w, christmas);
        }

        // A fallen pylon stays where it lies; water and hills are never taken
        // off the plane.
        const bool collapses = w->intact == 0 && (w->kind == TreeClass::tree ||
                                                  (w->kind == TreeClass::building && asBuildingType(w->type) != BuildingType::pylon));
        // Read before the record may be deleted.
        Tree* next = w->next;
        if (collapses) {
            collapse(*w);
            // prev stays where it is, so a destroyed neighbour right behind is unlinked correctly
            // too.
            prev->next = next;
            delete w;
        } else {
            prev = w;
        }
        w = next;
    }
}

} // namespace stompwick
