/*
 * Steps the monsters through walking, attacking, regaining energy and dying, and brings in new
 * Targets. updateTargets takes a Target through takeStep, attackStep and energyStep in that order,
 * so an attack leaves from the new position and its cost counts before the step chooses between
 * regaining and dying. attackStep picks updateBeam, vapourDrop or techsShoot by the type's row; a
 * beam does its damage at once, the other two launch projectiles. A MonsterAt without a Target is
 * the player's monster, fixed at (0, 0). The object lists begin with a head record, which the
 * loops skip.
 */
#include "game/monsters.h"

#include <cmath>
#include <cstdlib>

#include "game/det_math.h"
#include "game/geometry.h"
#include "game/level.h"
#include "game/object_types.h"
#include "game/projectiles.h"
#include "game/random.h"
#include "game/report.h"
#include "game/sound.h"

namespace stompwick {

namespace {

constexpr int kMaxTargets = 3;

// Vertical launch speed of bursts and debris: 45 degrees at sqrt(0.015).
const float kBurstSpeed = std::sqrt(0.015f) * 0.7071f;

// For a non-negative draw the remainder less 1000 runs from -1000 to 1000, which gives an angle
// from -pi to pi in steps of pi / 1000.
float randomAngle()
{
    return static_cast<float>(gameRand() % 2001 - 1000) * kPi * 0.001f;
}

// A piece flung upward in a random direction (arrival sparkle, debris).
void addBurstPiece(float x, float y, float z, ProjectileKind kind, Monster* owner)
{
    // Drawn in two statements because C++ leaves the order of evaluating call arguments open, and
    // the order of the draws decides which angle steers z (the first) and which x (the second).
    const float a1 = randomAngle();
    const float a2 = randomAngle();
    addProjectile(x, y, z, kind, kBurstSpeed * det::sin(a2), kBurstSpeed,
                  kBurstSpeed * det::cos(a1), 75.0f, owner);
}

// The five fires a collapsing Flutter or Techs leaves behind.
void addDeathFires(float x, float y, float z)
{
    const float offsets[5][2] = {{-0.2f, 0.2f}, {0.2f, 0.2f}, {0.0f, 0.0f}, {-0.2f, -0.2f}, {0.2f, -0.2f}};
    for (const auto& o : offsets) {
        addProjectile(x + o[0], y, z + o[1], ProjectileKind::burningSpot, 0.0f, -0.001f, 0.0f, 10000.0f, nullptr);
    }
}

// The beam's own frame: objects are measured along it, across it and above
// it from the eye.
struct BeamFrame {
    float x = 0, z = 0;
    float angle = 0;  // horizontal direction
    float pitch = 0;
    float length = 0;

    // Turns the offset (dx, dy, dz) into the beam's frame, first about the vertical by angle, then
    // by pitch. With angle and pitch 0 and length 4, an object at dx 0.1, dz 3, dy 0 gets lateral
    // 0.1, along 3 and vertical 0, so half-widths of 0.25 and 0.55 cover it. dy counts from the
    // eye, not from the ground.
    bool covers(float dx, float dz, float dy, float halfLateral, float halfVertical) const
    {
        const float r = std::sqrt(dx * dx + dz * dz);
        const float a = det::atan2(dx, dz) - angle;
        float q = r * det::cos(a);
        // q divides dy below, so an object exactly abreast of the eye gets a tiny distance instead
        // of zero.
        if (q == 0.0f) {
            q = 0.0001f;
        }
        const float lateral = r * det::sin(a);
        const float f = std::sqrt(dy * dy + q * q);
        float c = det::atan(dy / q);
        // atan cannot tell front from back. Half a turn more gives an object behind the eye a
        // negative along: with q = -2, dy = 0 and pitch 0 it comes out as -2 and is rejected.
        if (q < 0.0f) {
            c += kPi;
        }
        c -= pitch;
        const float along = f * det::cos(c);
        const float vertical = f * det::sin(c);
        return along >= 0.0f && along <= length + 0.2f && std::fabs(lateral) < halfLateral &&
               std::fabs(vertical) < halfVertical;
    }
};

// Half-widths of a monster's body across and above the beam; false for an
// unknown type.
bool monsterBeamBox(MonsterType type, float& lateral, float& vertical)
{
    if (!isMonsterType(type)) {
        return false;
    }
    lateral = monsterInfo(type).beamLateral;
    vertical = monsterInfo(type).beamVertical;
    return true;
}

// updateBeam also uses this to place the middle of the box, so the box stands on tree.y and is
// twice this high: one unit for anything but a building.
float treeBeamHalfHeight(const Tree& tree)
{
    return tree.kind == TreeClass::building ? buildingInfo(tree.type).beamHalfHeight : 0.5f;
}

void beamOnVehicles(const BeamFrame& beam, float xEnd, float hEnd, float zEnd, Vehicle* tanks,
                    Monster* attacker)
{
    if (tanks == nullptr) {
        return;
    }
    for (Vehicle* v = tanks->next; v != nullptr; v = v->next) {
        const float dx = v->x - beam.x;
        const float dz = v->z - beam.z;
        if (!isVehicleType(v->type)) {
            reportError("Bogus Vehicle in Tank List! (updateBeam)");
            continue;
        }
        const VehicleBeamBox& box = vehicleInfo(v->type).beamBox;
        // A box marked atBeamEnd is met by the end point alone, with its limits included; other
        // vehicles are met anywhere along the beam.
        const bool hit = box.atBeamEnd ? std::fabs(v->z - zEnd) <= box.lateral && std::fabs(v->y - hEnd) <= box.vertical &&
                                             std::fabs(v->x - xEnd) <= box.lateral
                                       : beam.covers(dx, dz, v->y + box.dy, box.lateral, box.vertical);
        if (!hit) {
            continue;
        }
        // Taken, and scored, in each frame the beam rests on the vehicle, not once per vehicle.
        v->hitPoints -= 1;
        addScore(vehicleScoreCode(v->type), attacker);
        if (v->hitPoints <= 0) {
            playSoundAt(SoundCue::melted, v->x, v->z);
            v->hitPoints = -99; // melted: it becomes a wreck, not a blast
        }
    }
}

// The body of a monster at (mx, mz) against the beam; reports an unknown type.
bool beamHitsMonster(const BeamFrame& beam, const Monster& m, float mx, float mz)
{
    float lateral = 0;
    float vertical = 0;
    if (!monsterBeamBox(m.type, lateral, vertical)) {
        reportError("Bogus Monster in Target List! (updateBeam)");
        return false;
    }
    // Height of the body's middle measured from the eye at 0.2: a body from -1.0 to 0.3 has its
    // middle at -0.35 and gives -0.55.
    const float dy = (m.bodyTop + m.bodyBottom) / 2.0f - 0.2f;
    return beam.covers(mx - beam.x, mz - beam.z, dy, lateral, vertical);
}

// Walking rules: how near an object must be, and how nearly ahead, to
// stand in the way.
struct BlockLimits {
    float nearDistance;
    float angleLimit;
};

BlockLimits blockLimits(MonsterType type)
{
    // monsterInfo indexes its table without a check, so an unknown type must get its limits here.
    if (!isMonsterType(type)) {
        return {0.8f, 0.8f};
    }
    return {monsterInfo(type).blockDistance, monsterInfo(type).blockAngle};
}

bool flies(MonsterType type)
{
    return isMonsterType(type) && monsterInfo(type).flies;
}

// Flutter flies over everything but tall objects and standing pylons.
bool treeBlocksFlyer(const Tree& tree)
{
    // The first test ignores intact, so an object with a height blocks a flyer even after it is
    // hit; a pylon without one stops blocking once it is down.
    return buildingHeight(tree.kind, tree.type) > 0.0f ||
           (tree.intact && tree.kind == TreeClass::building && asBuildingType(tree.type) == BuildingType::pylon);
}

// A vehicle at the height of the monster's body; heroes and MechaGs stand
// in the way at any height.
bool vehicleAtBodyHeight(const Vehicle& v, const Monster& m)
{
    return (v.y >= m.bodyBottom && v.y <= m.bodyTop) || (isVehicleType(v.type) && vehicleInfo(v.type).tall);
}

// The sway follows walkCounter, read as radians, so a monster that stands still holds its pose.
// energyStep advances the counter after this call, and the sway shows that step one frame later.
void regainEnergy(Monster& m)
{
    m.energy += m.regen;
    if (m.energy > 100.0f) {
        m.energy = 100.0f;
    }
    m.swayX = det::cos(static_cast<float>(m.walkCounter)) * 0.02f;
    m.swayY = det::sin(static_cast<float>(m.walkCounter)) * 0.05f;
}

} // namespace

// bearingFrom adds pi to its angle, so an object dead ahead has a bearing half a turn from the
// direction. Two forms are needed because the bearing wraps: direction 0 meets bearing pi in the
// first, direction 1.5 pi meets bearing 0.5 pi in the second.
bool isAhead(float direction, float bearing, float limit)
{
    return std::fabs(direction + kPi - bearing) < limit || std::fabs(direction - kPi - bearing) < limit;
}

// Takes x before z, so the angle before adding pi is 0 along +z, as in takeStep's sine and cosine.
// An object straight along +x has pi / 2 + pi = 1.5 pi.
float bearingFrom(float x, float z, float px, float pz)
{
    float b = det::atan2(px - x, pz - z) + kPi;
    if (b < 0.0f) {
        b += kTwoPi;
    }
    return b;
}

// Judges from where the monster stands now, not from where the step would take it. As an object
// must also lie ahead to block, a monster already too close to one can still walk away from it.
bool stepBlocked(const GameState& g, const MonsterAt& at, float direction)
{
    const Monster& m = at.monster;
    const BlockLimits lim = blockLimits(m.type);
    const float x = at.x();
    const float z = at.z();
    // The player's monster stands at the origin, where updateTrees has
    // already measured every Tree from, and it judges a unit by the unit's
    // own approach: its distance to its quarry and its heading. A Target
    // measures both afresh from where it stands.
    const bool atOrigin = at.target == nullptr;

    if (g.trees != nullptr) {
        for (const Tree* w = g.trees->next; w != nullptr; w = w->next) {
            const float d = atOrigin ? w->distance : det::hypot(w->x - x, w->z - z);
            const float b = atOrigin ? w->bearing : bearingFrom(x, z, w->x, w->z);
            if (d < lim.nearDistance && isAhead(direction, b, lim.angleLimit) &&
                (!flies(m.type) || treeBlocksFlyer(*w))) {
                return true;
            }
        }
    }
    if (g.tanks != nullptr) {
        for (const Vehicle* v = g.tanks->next; v != nullptr; v = v->next) {
            const float d = atOrigin ? v->distance : det::hypot(v->x - x, v->z - z);
            const float b = atOrigin ? wrapRadians(v->heading) : bearingFrom(x, z, v->x, v->z);
            // Vehicles are measured against the monster's own reach and a fixed angle of 0.75, not
            // against the limits of its type.
            if (d < m.reach && isAhead(direction, b, 0.75f) && vehicleAtBodyHeight(*v, m)) {
                return true;
            }
        }
    }

    // The Vapour never stands in a monster's way; a dying monster stands in a
    // Target's way, not in the player's.
    auto monsterInTheWay = [&](const Monster& other, float ox, float oz) {
        return other.type != MonsterType::vapour && !(atOrigin && other.dead) &&
               det::hypot(ox - x, oz - z) < lim.nearDistance &&
               isAhead(direction, bearingFrom(x, z, ox, oz), lim.angleLimit);
    };
    if (g.targets != nullptr) {
        for (const Target* o = g.targets->next; o != nullptr; o = o->next) {
            // A Target must skip itself, being at distance 0 from its own position. For the
            // player's monster at.target is null and no Target is skipped.
            if (o != at.target && monsterInTheWay(o->monster, o->x, o->z)) {
                return true;
            }
        }
    }
    return !atOrigin && monsterInTheWay(g.player, 0.0f, 0.0f);
}

// Moves nothing itself: the caller adds the offset, and dx and dz stay untouched when the result
// is false.
bool takeStep(const GameState& g, const MonsterAt& at, float& dx, float& dz)
{
    Monster& m = at.monster;
    if (!m.forward && !m.backward) {
        return false;
    }
    m.moved = 1;
    m.energy -= m.walkCost; // paid even when the way is blocked
    // Headings are tenths of a degree, so 1800 is half a turn, and backward wins when both flags
    // are set. With speed 0.08, heading 900 gives dx = 0.08 and dz near 0; backward gives dx =
    // -0.08.
    const float t = (m.backward ? m.heading + 1800 : m.heading) * kTenthDegree;
    const bool blocked = m.type != MonsterType::vapour && stepBlocked(g, at, t);
    // The autopilot turns a monster away after enough refusals in a row.
    m.blockedSteps = blocked ? m.blockedSteps + 1 : 0;
    if (blocked) {
        return false;
    }
    dx = det::sin(t) * m.speed;
    dz = det::cos(t) * m.speed;
    return true;
}

// The cost falls due in every frame of the attack, while the two projectile attacks launch on odd
// frames only: over two successive frames a Techs pays 0.18 for one shot.
void attackStep(GameState& g, const MonsterAt& at)
{
    Monster& m = at.monster;
    if (!m.attacking) {
        return;
    }
    const bool atOrigin = at.target == nullptr;
    if (!isMonsterType(m.type)) {
        reportError(atOrigin ? "Bogus Monster! (doUpdate)" : "Bogus Monster! (Update Targets)");
        return;
    }
    switch (monsterInfo(m.type).attack) {
    case MonsterAttack::beam:
        // The player's beam reaches what is near enough to be drawn; a
        // Target's beam may meet any Tree of the plane.
        if (atOrigin) {
            // The attacker is passed as the record itself, not a copy, since updateBeam tells it
            // from its victims by address.
            updateBeam(&g.player, g.targets, 0.0f, 0.0f, g.tanks, g.nearTreeTablePtr, g.nearTreeCount, &m);
        } else {
            updateBeam(&g.player, g.targets, at.x(), at.z(), g.tanks, g.treeTablePtr, g.treeCount, &m);
        }
        m.energy -= kBeamCost;
        break;
    case MonsterAttack::drops:
        // The beam monsters sound their attack in updateBeam; the loop is
        // the player's monster's alone.
        if (atOrigin) {
            playSound(SoundCue::monsterAttack);
        }
        vapourDrop(at.x(), at.z(), g.gameFrame, &m);
        m.energy -= kFireCost;
        break;
    case MonsterAttack::shots:
        if (atOrigin) {
            playSound(SoundCue::monsterAttack);
        }
        techsShoot(at.x(), at.z(), m.heading, m.tilt, g.gameFrame, &m);
        m.energy -= kShotCost;
        break;
    }
}

// Must follow the attack, so that a monster spending its last energy starts to die in the same
// step. Energy of exactly 0 counts as gone, and killMonster leaves it there, which brings the next
// step back to the death.
void energyStep(const MonsterAt& at)
{
    Monster& m = at.monster;
    if (m.energy > 0.0f) {
        regainEnergy(m);
    } else {
        killMonster(at.x(), at.z(), m);
    }
    if (m.moved) {
        m.walkCounter += 1;
    }
}

void addMonster()
{
    GameState& g = gameState();
    if (g.targets == nullptr || listLength(g.targets) >= kMaxTargets) {
        return;
    }
    g.monstersJoined = 1;

    Monster m;
    m.type = static_cast<MonsterType>(gameRand() % kMonsterTypeCount);
    m = setPlayConditions(m);
    // Set after setPlayConditions, whose result replaces the whole record.
    m.energy = 50.0f;

    Target* t = newRecord<Target>();
    if (t == nullptr) {
        return;
    }
    t->monster = m;
    int x = 0;
    // Redrawn until it is at least 2 from the player's monster on this axis; with z treated alike,
    // a non-negative draw leaves 2 to 6 on both, so the newcomer arrives no nearer than about 2.8.
    do {
        x = gameRand() % 7;
    } while (std::abs(x) < 2);
    int z = 0;
    do {
        z = gameRand() % 7;
    } while (std::abs(z) < 2);
    t->x = static_cast<float>(x);
    t->z = static_cast<float>(z);
    insertAfterHead(g.targets, t);

    const float mid = (m.bodyTop + m.bodyBottom) / 2.0f;
    // The arrival sparkle fills a grid of 27 cells from the body's middle upward, with two pieces
    // in about three cells of four, so some 40 pieces. Their owner is the monster inside the list
    // record, because the local m is gone when this function returns.
    for (int i = -1; i <= 1; ++i) {
        for (int j = 0; j <= 2; ++j) {
            for (int k = -1; k <= 1; ++k) {
                if (gameRand() % 100 < 75) {
                    const float px = t->x + 0.35f * i;
                    const float py = mid + 0.35f * j;
                    const float pz = t->z + 0.35f * k;
                    addBurstPiece(px, py, pz, ProjectileKind::techsShot, &t->monster);
                    addBurstPiece(px, py, pz, ProjectileKind::techsShot, &t->monster);
                }
            }
        }
    }
}

void updateTargets()
{
    GameState& g = gameState();
    if (g.targets == nullptr) {
        return;
    }
    for (Target* t = g.targets->next; t != nullptr; t = t->next) {
        // The record is changed in place: projectiles and explosions made
        // here keep a pointer to it as their owner.
        Monster& m = t->monster;
        // Holds references, so at.x() and at.z() give the new position once the step below is
        // added.
        const MonsterAt at = targetAt(*t);

        float dx = 0.0f;
        float dz = 0.0f;
        if (!m.dead && takeStep(g, at, dx, dz)) {
            t->x += dx;
            t->z += dz;
        }
        attackStep(g, at);
        // Runs before energyStep, so the step in which a death begins still lets the puffs move;
        // they freeze from the next one.
        if (m.type == MonsterType::vapour) {
            updatePuffs(m, m.dead);
        }
        energyStep(at);
    }
}

// Finds the beam's end from heading and tilt, then tests vehicles, Targets, the player's monster
// and Trees against it. Nothing met shortens the beam, so one frame can hit several objects in a
// row.
void updateBeam(Monster* player, Target* targets, float x, float z, Vehicle* tanks,
                Tree* const* treeTable, int treeCount, Monster* attacker)
{
    if (attacker == nullptr) {
        return;
    }
    playSound(SoundCue::monsterAttack);

    const int tilt = attacker->tilt;
    // Fits the limit of 175 below: at 17.5 degrees down the ground lies 1.2 / sin(17.5) = 3.99
    // away, so the length does not jump there. At tilt 300 it is 1.2 / 0.5 = 2.4.
    float length = 4.0f;
    if (tilt >= 175) {
        // Long enough to end on the ground, 1.2 below the eye.
        const float c = det::cos((900 - tilt) * kTenthDegree);
        if (c > 0.01f) {
            length = 1.2f / c;
        }
    }
    const float h = attacker->heading * kTenthDegree;
    const float xEnd = x + length * det::sin(h);
    const float zEnd = z + length * det::cos(h);
    const float drop = length * det::sin(std::abs(tilt) * kTenthDegree);
    const float hEnd = tilt >= 0 ? 0.2f - drop : 0.2f + drop;

    // With the fixed length of 4 this starts at tilt 160, where the drop of 1.10 puts the end at
    // -0.90; the beams cut to the ground end at -1.0.
    if (hEnd <= -0.9f) {
        addProjectile(xEnd, -0.825f, zEnd, ProjectileKind::scorchPoint, 0.0f, -0.0075f, 0.0f, 0.0f, nullptr);
    }

    BeamFrame beam;
    beam.x = x;
    beam.z = z;
    beam.angle = det::atan2(xEnd - x, zEnd - z);
    float k = det::hypot(xEnd - x, zEnd - z);
    if (k == 0.0f) {
        k = 0.0001f;
    }
    // Pitch and length come from the end point, not from tilt, because the whole length was laid
    // out horizontally. At tilt 300, k = 2.4 and rise = -1.2 give a beam 2.68 long, pitched 26.6
    // degrees down.
    const float rise = hEnd - 0.2f;
    beam.pitch = det::atan(rise / k);
    beam.length = std::sqrt(rise * rise + k * k);

    beamOnVehicles(beam, xEnd, hEnd, zEnd, tanks, attacker);

    if (targets != nullptr) {
        for (Target* t = targets->next; t != nullptr; t = t->next) {
            if (&t->monster == attacker) {
                continue; // a beam never hurts the monster that fires it
            }
            if (beamHitsMonster(beam, t->monster, t->x, t->z)) {
                // Only lowers the energy; the victim's own energyStep starts the death.
                t->monster.energy -= 1.0f;
            }
        }
    }

    if (player != nullptr && attacker != player) {
        if (beamHitsMonster(beam, *player, 0.0f, 0.0f)) {
            addScore(kScoreBeamOnPlayer, attacker);
            player->energy -= 1.0f;
        }
    }

    for (int i = 0; i < treeCount; ++i) {
        Tree* tree = treeTable[i];
        if (tree == nullptr) {
            continue;
        }
        const float e = treeBeamHalfHeight(*tree);
        const float dy = e + tree->y - 0.2f;
        if (beam.covers(tree->x - x, tree->z - z, dy, 0.4f, e)) {
            // Scored before intact is cleared, so a building counts once however long the beam
            // stays on it.
            if (tree->intact && tree->kind == TreeClass::building) {
                addScore(kScoreBuilding, attacker);
            }
            tree->intact = 0;
        }
    }
}

// The added quarter turn makes -cos(h) the sine of the heading and sin(h) its cosine, so the shot
// flies the way takeStep walks: heading 0 gives (0, 0.2) in x and z. A positive tilt sends it
// downward.
void techsShoot(float x, float z, int heading, int tilt, int frame, Monster* owner)
{
    if (frame % 2 == 0) {
        return;
    }
    const float h = (heading + 900) * kTenthDegree;
    const float p = (tilt + 900) * kTenthDegree;
    addProjectile(x, 0.2f, z, ProjectileKind::techsShot, -det::cos(h) * 0.2f, det::cos(p) * 0.2f, det::sin(h) * 0.2f,
                  1000.0f, owner);
}

void vapourDrop(float x, float z, int frame, Monster* owner)
{
    if (frame % 2 == 0) {
        return;
    }
    addProjectile(x, -0.88f, z, ProjectileKind::burningSpot, 0.0f, -0.0005f, 0.0f, 10000.0f, owner);
}

// Called once per step while the energy is gone. Steps 1 to 43 just count, step 44 is the
// collapse, and from step 46 on the counter is held at 45 while deadFrames grows. Without that cap
// the count would run on; with it the collapse cannot recur.
void killMonster(float x, float z, Monster& monster)
{
    monster.dead = 1;
    if (x == 0.0f && z == 0.0f) {
        gameState().view = ViewCode::overview;
    }
    // Attacks and beams can push the energy below zero in the step that ends it.
    if (monster.energy < 0.0f) {
        monster.energy = 0.0f;
    }
    monster.deathCounter += 1;
    if (monster.deathCounter > 45) {
        monster.deathCounter = 45;
        monster.deadFrames += 1;
    }
    if (monster.deathCounter != 44) {
        return;
    }
    // The collapse.
    playSoundAt(monster.type == MonsterType::vapour ? SoundCue::vapourDeath : SoundCue::collapse, x, z);
    if (monster.type == MonsterType::flutter) {
        addDeathFires(x, -0.75f, z);
    } else if (monster.type == MonsterType::techs) {
        addDeathFires(x, -0.8f, z);
        // Debris in three layers at -0.9, -0.55 and -0.2, one piece in about three cells of four.
        for (int i = -1; i <= 1; ++i) {
            for (int j = 0; j <= 2; ++j) {
                for (int k = -1; k <= 1; ++k) {
                    if (gameRand() % 100 < 75) {
                        addBurstPiece(x + 0.35f * i, 0.35f * j - 0.9f, z + 0.35f * k, ProjectileKind::ballistic, nullptr);
                    }
                }
            }
        }
    }
}

// A puff swells from 0 to 0.2 and back as its phase runs over half a sine wave, 32 steps a cycle.
// It changes place just as the phase returns to 0, when its size is 0, so the jump does not show.
// Frozen puffs go on pulsing in place.
void updatePuffs(Monster& monster, int frozen)
{
    for (int i = 0; i < kPuffCount; ++i) {
        VapourPuff& p = monster.puffs[i];
        p.phase += 0.1f;
        // 32 steps of 0.1 in float land a hair either side of 3.2; the
        // cycle must not depend on which.
        if (p.phase >= 3.15f) {
            p.phase = 0.0f;
            if (!frozen) {
                // Draws x and z within 0.2 of the middle and y from -0.95 to 0.05, for
                // non-negative draws. If every try is crowded, the last one drawn stands.
                for (int attempt = 0; attempt < kPuffPlacementTries; ++attempt) {
                    p.x = static_cast<float>(gameRand() % 2001 - 1000) * 0.0002f;
                    p.y = static_cast<float>(gameRand() % 2001 - 1000) * 0.0005f - 0.45f;
                    p.z = static_cast<float>(gameRand() % 2001 - 1000) * 0.0002f;
                    bool crowded = false;
                    for (int o = 0; o < kPuffCount && !crowded; ++o) {
                        const VapourPuff& q = monster.puffs[o];
                        // Crowded means closer than 0.12 on all three axes at once; a gap on one
                        // axis is enough.
                        crowded = o != i && std::fabs(q.x - p.x) < 0.12f && std::fabs(q.y - p.y) < 0.12f &&
                                  std::fabs(q.z - p.z) < 0.12f;
                    }
                    if (!crowded) {
                        break;
                    }
                }
            }
        }
        p.size = det::sin(p.phase) * 0.2f;
    }
}

} // namespace stompwick
