// The live army: every vehicle under its placement, its ground shadow and
// the beam weapons of masers, MechaG, hunters and the beam-throwing hero.
#include "render/record.h"
#include "render/catalogue.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "game/geometry.h"
#include "game/report.h"
#include "render/army.h"
#include "render/palette.h"
#include "render/primitives.h"

namespace stompwick {

namespace {


// The nearest monster as the game's nearestMonster finds it (game/geometry.h):
// the first other monster at the least distance, unless the player's own
// at the origin is strictly nearer.
BeamTarget beamTarget(const VehicleRecord& v, const Monster& player, std::span<const MonsterRecord> monsters)
{
    const MonsterRecord* nearest = nullptr;
    float best = 10000.0f;
    for (const MonsterRecord& t : monsters) {
        const float d = rootDistance(v.x - t.x, v.z - t.z);
        if (d < best) {
            best = d;
            nearest = &t;
        }
    }
    if (rootDistance(v.x, v.z) < best) {
        nearest = nullptr;
    }
    BeamTarget out;
    const Monster* monster = &player;
    if (nearest != nullptr) {
        monster = &nearest->monster;
        out.x = nearest->x;
        out.z = nearest->z;
    }
    out.top = monster->bodyTop;
    out.bottom = monster->bodyBottom;
    out.dead = monster->dead;
    return out;
}

void drawModel(const VehicleRecord& v, int gameFrame, DetailLevel detail)
{
    const DisplayListIds& l = catalogue().lists;
    const float turn = v.heading * kDegreesPerRadian;
    if (!isVehicleType(v.type)) {
        reportError("Bogus Vehicle in Tank List! (drawTanks)");
        return;
    }
    switch (v.type) {
    case VehicleType::tank:
        rc::translatef(v.x, v.y, v.z);
        rc::rotatef(turn, 0, 1, 0);
        rc::callMesh(l.dlTank);
        break;
    case VehicleType::maser:
        rc::translatef(v.x, v.y, v.z);
        rc::rotatef(turn, 0, 1, 0);
        rc::scalef(0.15f, 0.15f, 0.15f);
        rc::callMesh(l.dlMaser);
        break;
    case VehicleType::helo:
        rc::translatef(v.x, v.y, v.z);
        rc::rotatef(turn + 180.0f, 0, 1, 0);
        drawHelo((gameFrame * 9) % 360, 0);
        break;
    case VehicleType::mechaG:
        rc::translatef(v.x, 0.0f, v.z);
        rc::rotatef(turn, 0, 1, 0);
        drawMechaG(v.hitPoints, gameFrame, detail);
        break;
    case VehicleType::hunter:
        rc::translatef(v.x, v.y, v.z);
        rc::rotatef(turn, 0, 1, 0);
        drawHunter(v.hitPoints);
        break;
    case VehicleType::hero:
        rc::translatef(v.x, 0.0f, v.z);
        rc::rotatef(turn, 0, 1, 0);
        drawHero(v.variant, v.hitPoints, v.steps, v.firing, 0, detail);
        break;
    case VehicleType::bomber:
        rc::translatef(v.x, v.y, v.z);
        rc::rotatef(turn + 180.0f, 0, 1, 0);
        rc::scalef(3.0f, 3.0f, 3.0f);
        drawBomber((gameFrame * 2) % 360);
        break;
    case VehicleType::launcher:
        rc::translatef(v.x, v.y, v.z);
        rc::rotatef(turn, 0, 1, 0);
        rc::callMesh(l.dlLauncher);
        break;
    case VehicleType::fighter:
        rc::translatef(v.x, v.y, v.z);
        rc::rotatef(turn + 180.0f, 0, 1, 0);
        rc::scalef(2.0f, 2.0f, 2.0f);
        drawFighter();
        break;
    }
}

// Shadows lie just above the ground although the translation is to y = 0:
// the shapes put them at -0.997 themselves. The plain quads of the helo,
// hunter and hero are drawn by drawFlatShadows instead.
void drawVehicleShadow(const VehicleRecord& v)
{
    const DisplayListIds& l = catalogue().lists;
    if (!isVehicleType(v.type)) {
        reportError("Bogus Vehicle in Tank List! (drawTanks)");
        return;
    }
    unsigned list = 0;
    switch (v.type) {
    case VehicleType::helo:
    case VehicleType::hunter:
    case VehicleType::hero:
    case VehicleType::mechaG:  // its model draws its own
        return;
    case VehicleType::bomber:
        list = l.dlBomberShadow;
        break;
    case VehicleType::fighter:
        list = l.dlFighterShadow;
        break;
    case VehicleType::tank:
    case VehicleType::maser:
    case VehicleType::launcher:
        list = l.dlTankShadow;
        break;
    }
    rc::pushMatrix();
    rc::translatef(v.x, 0.0f, v.z);
    rc::rotatef(v.heading * kDegreesPerRadian, 0, 1, 0);
    rc::callMesh(list);
    rc::popMatrix();
}

// One quad of a vehicle's shadow, (cx, cz) and half extents (sx, sz) in the
// vehicle's own frame, turned and placed as rotatef and translatef
// would, with the corners in drawShadow's order.
void emitTurnedShadow(const VehicleRecord& v, float cx, float cz, float sx, float sz)
{
    constexpr float kShadowY = -0.997f;
    const float c = std::cos(v.heading);
    const float s = std::sin(v.heading);
    const float corners[4][2] = {{cx + sx, cz + sz}, {cx + sx, cz - sz}, {cx - sx, cz - sz}, {cx - sx, cz + sz}};
    for (const auto& k : corners) {
        rc::vertex3f(v.x + k[0] * c + k[1] * s, kShadowY, v.z - k[0] * s + k[1] * c);
    }
}

// Whether a box that holds all that a vehicle draws of its own, model and
// shadow, however it is turned, posed and battered, is out of view. The
// reach of each type across is what its model and shadow were measured to
// span from its place, plus at least 0.1 to spare (the bomber, scaled 3,
// spans 0.8 with its shadow). Upright, every model lies within 0.5 of its
// height, except MechaG and the hero, which stand on the ground whatever
// their height, between 1.02 below and 0.33 above y = 0. A vehicle of an
// unknown type always counts as in view, so that it is still reported.
bool outOfView(const ViewVolume& volume, const VehicleRecord& v)
{
    static constexpr float kReach[kVehicleTypeCount] = {  // in VehicleType order
        0.4f,   // tank
        0.45f,  // maser
        0.65f,  // helo, its tail rotor
        0.9f,   // MechaG, its tail
        0.6f,   // hunter
        0.75f,  // hero, its arms raised
        1.0f,   // bomber
        0.4f,   // launcher
        0.85f,  // fighter
    };
    if (!isVehicleType(v.type)) {
        return false;
    }
    const float reach = kReach[vehicleTypeIndex(v.type)];
    const float bottom = std::min(v.y - 0.5f, -1.1f);
    const float top = std::max(v.y + 0.5f, 0.5f);
    return volume.excludes(v.x - reach, bottom, v.z - reach, v.x + reach, top, v.z + reach);
}

// The shadows that are plain quads, all in one run. They are opaque and lie
// on the ground, so drawing them ahead of the models gives the picture that
// drawing each with its vehicle would, for a fraction of the cost of a
// matrix change and a draw per vehicle.
void drawFlatShadows(std::span<const VehicleRecord> vehicles, ViewCode view, const ViewVolume& volume)
{
    rc::begin(rc::kQuads);
    rc::color4fv(darkGrey);  // inside the run: see drawColouredShadow
    for (const VehicleRecord& record : vehicles) {
        const VehicleRecord* v = &record;
        if (view != ViewCode::map && !onPlane(v->x, v->z)) {
            continue;
        }
        if (outOfView(volume, *v)) {
            continue;
        }
        switch (v->type) {
        case VehicleType::helo:
            emitTurnedShadow(*v, 0.0f, 0.0f, 0.14f, 0.18f);
            emitTurnedShadow(*v, 0.0f, -0.22f, 0.04f, 0.1f);
            break;
        case VehicleType::hunter:
            emitTurnedShadow(*v, 0.0f, 0.0f, 0.14f, 0.22f);
            break;
        case VehicleType::hero:
            emitTurnedShadow(*v, 0.0f, 0.0f, 0.12f, 0.08f);
            break;
        case VehicleType::tank:
        case VehicleType::maser:
        case VehicleType::mechaG:
        case VehicleType::bomber:
        case VehicleType::launcher:
        case VehicleType::fighter:
            break;
        }
    }
    rc::end();
}

void drawBeam(const VehicleRecord& v, const BeamTarget& t, DetailLevel detail, ViewCode view, int viewportWidth)
{
    if (v.firing < 1 || v.distance < 0.5f || v.distance > v.maxRange || t.dead) {
        return;
    }
    switch (v.type) {
    case VehicleType::maser:
        drawMaser({v.x, v.y + 0.375f, v.z, v.type, v.jitterX, v.jitterY, v.jitterZ}, t, viewportWidth, view, detail);
        break;
    case VehicleType::mechaG:
        drawMaser({v.x, v.y + 0.8f, v.z, v.type, v.jitterX, v.jitterY, v.jitterZ}, t, viewportWidth, view, detail);
        break;
    case VehicleType::hunter:
        drawMaser({v.x, v.y, v.z, v.type, v.jitterX, v.jitterY, v.jitterZ}, t, viewportWidth, view, detail);
        break;
    case VehicleType::hero:
        if (v.variant == 1 && v.firing > 10 && v.firing < 30) {
            drawHeroBeam(t.x, t.z, v.x, v.y + 0.275f, v.z, skyBlue, t.top, t.bottom);
        }
        break;
    case VehicleType::tank:
    case VehicleType::helo:
    case VehicleType::bomber:
    case VehicleType::launcher:
    case VehicleType::fighter:
        break;
    }
}

} // namespace

void drawTanks(std::span<const VehicleRecord> vehicles, int gameFrame, const Monster& player,
               std::span<const MonsterRecord> monsters, DetailLevel detail, ViewCode view, int viewportWidth)
{
    const bool shadows = detail == DetailLevel::medium || detail == DetailLevel::high;
    const ViewVolume volume;
    if (shadows) {
        drawFlatShadows(vehicles, view, volume);
    }
    for (const VehicleRecord& record : vehicles) {
        const VehicleRecord* v = &record;
        if (view != ViewCode::map && !onPlane(v->x, v->z)) {
            continue;
        }
        const BeamTarget target = beamTarget(*v, player, monsters);

        // A beam can cross the screen from a vehicle that is out of it.
        if (!outOfView(volume, *v)) {
            rc::pushMatrix();
            drawModel(*v, gameFrame, detail);
            rc::popMatrix();

            if (shadows) {
                drawVehicleShadow(*v);
            }
        }
        drawBeam(*v, target, detail, view, viewportWidth);
    }
}

void drawMaser(const MaserShot& shot, const BeamTarget& target, int viewportWidth, ViewCode view, DetailLevel detail)
{
    const float x = shot.x;
    const float y = shot.y;
    const float z = shot.z;
    const float ex = target.x + shot.jitterX;
    const float ey = target.bottom + (target.top - target.bottom) * 0.5f + shot.jitterY;
    const float ez = target.z + shot.jitterZ;
    const bool close = view == ViewCode::monster || view == ViewCode::army;
    const float width = static_cast<float>(viewportWidth);

    const float lineWidth = rc::currentLineWidth();
    const bool blending = rc::isEnabled(rc::kBlend);

    rc::lineWidth(width * (close ? 0.0057f : 0.0029f));
    rc::color4fv(white);
    rc::begin(rc::kLines);
    rc::vertex3f(x, y, z);
    rc::vertex3f(ex, ey, ez);
    rc::end();

    const float* glow = nullptr;
    float hunterGlow[4] = {orange[0], orange[1], orange[2], orange[3]};
    switch (shot.type) {
    case VehicleType::maser:
        glow = skyBlue;
        break;
    case VehicleType::mechaG:
        glow = red;
        break;
    case VehicleType::hunter:
        // Orange as the palette has it is fully transparent; the glow takes
        // the maser's alpha in a copy of its own.
        hunterGlow[3] = skyBlue[3];
        glow = hunterGlow;
        break;
    case VehicleType::tank:
    case VehicleType::helo:
    case VehicleType::hero:
    case VehicleType::bomber:
    case VehicleType::launcher:
    case VehicleType::fighter:
        break;
    }
    if (glow == nullptr) {
        reportError("Invalid Vehicle Type (drawMaser)");
        glow = white;
    }
    if (detail != DetailLevel::vector) {
        rc::enable(rc::kBlend);
    }
    rc::lineWidth(width * (close ? 0.011f : 0.0057f));
    rc::color4fv(glow);
    rc::begin(rc::kLines);
    rc::vertex3f(x, y, z);
    rc::vertex3f(ex, ey, ez);
    rc::end();

    if (blending) {
        rc::enable(rc::kBlend);
    } else {
        rc::disable(rc::kBlend);
    }
    rc::lineWidth(lineWidth);
}

void drawHeroBeam(float targetX, float targetZ, float x, float y, float z, const float* colour,
                  float targetTop, float targetBottom)
{
    const rc::ShadeModel shadeModel = rc::currentShadeModel();
    const bool culling = rc::isEnabled(rc::kCullFace);
    rc::shadeModel(rc::kSmooth);
    rc::disable(rc::kCullFace);

    float d = std::sqrt(x * x + z * z);
    if (d == 0.0f) {
        d = 0.0001f;
    }
    const float w = 0.16f / d;
    const float zz = z == 0.0f ? 0.0001f : z;
    float a = std::atan(x / zz);
    if (zz > 0.0f) {
        a += kPi;
    }
    a += kPi;
    const float r = d - 0.22f;
    const float m = targetBottom + (targetTop - targetBottom) * 0.5f;

    rc::begin(rc::kQuads);
    rc::color4fv(colour);
    rc::vertex3f(std::sin(a + w) * r, y, std::cos(a + w) * r);
    rc::vertex3f(std::sin(a - w) * r, y, std::cos(a - w) * r);
    rc::color4fv(white);
    rc::vertex3f(targetX - 0.04f, m, targetZ - 0.04f);
    rc::vertex3f(targetX + 0.04f, m, targetZ + 0.04f);

    rc::color4fv(colour);
    rc::vertex3f(std::sin(a) * r, y + 0.03f, std::cos(a) * r);
    rc::vertex3f(std::sin(a) * r, y - 0.03f, std::cos(a) * r);
    rc::color4fv(white);
    rc::vertex3f(targetX, m - 0.02f, targetZ);
    rc::vertex3f(targetX, m + 0.02f, targetZ);
    rc::end();

    if (culling) {
        rc::enable(rc::kCullFace);
    }
    rc::shadeModel(shadeModel);
}

} // namespace stompwick
