// Shells, shots and droplets in flight, the fires of the fire table and the
// scorch trail that a burning run leaves on the ground.
#include "render/record.h"
#include "render/catalogue.h"

#include <algorithm>
#include <cmath>

#include "game/records.h"
#include "game/geometry.h"
#include "game/report.h"
#include "render/army.h"
#include "render/palette.h"
#include "render/primitives.h"

namespace stompwick {

namespace {

constexpr float kGroundMark = -0.997f;
// Room for 50 points; the 50th slot is never filled.
constexpr int kScorchSlots = 50;
constexpr int kScorchPoints = kScorchSlots - 1;

// Every white shell of the frame shows the same spin, so the spun box is
// compiled once and called for each of them.
void rebuildShell(unsigned id, int spin, int christmas, DetailLevel detail)
{
    if (id == 0) {
        return;
    }
    const float angle = static_cast<float>(spin);
    rc::newMesh(id);
    if (detail == DetailLevel::medium || detail == DetailLevel::high) {
        drawSpinningBox(0.05f, 0.05f, 0.05f, angle, white);
    } else {
        drawSpinningFlatBox(0.035f, 0.035f, 0.035f, angle, white);
    }
    if (christmas) {
        // A ribbon across the box: the shells come as presents.
        drawSpinningBox(0.01f, 0.051f, 0.051f, angle, red);
        drawSpinningBox(0.051f, 0.051f, 0.01f, angle, red);
    }
    rc::endMesh();
}

void drawSpunShell(const ProjectileRecord& p, float degrees, unsigned list)
{
    rc::pushMatrix();
    rc::translatef(p.x, p.y, p.z);
    rc::rotatef(degrees, 1, 0, 0);
    rc::rotatef(degrees, 0, 1, 0);
    rc::callMesh(list);
    rc::popMatrix();
}

// A shot, spun any way, with its shadow on the ground below it: the largest
// spinning box reaches 0.09 from its centre.
bool shotOutOfView(const ViewVolume& volume, const ProjectileRecord& p)
{
    constexpr float kReach = 0.15f;
    return volume.excludes(p.x - kReach, std::min(p.y, -1.0f) - kReach, p.z - kReach, p.x + kReach,
                           p.y + kReach, p.z + kReach);
}

bool castsShadow(ProjectileKind kind)
{
    return kind == ProjectileKind::ballistic || kind == ProjectileKind::straightShot || kind == ProjectileKind::techsShot || kind == ProjectileKind::heroShot;
}

// The shadows go down together after the shots: they are opaque and lie on
// the ground under the depth test, so the picture is the same as drawing
// each under its shot, and one run of quads costs far less than hundreds.
void drawShellShadows(std::span<const ProjectileRecord> projectiles, const ViewVolume& volume)
{
    rc::color4fv(darkGrey);
    for (const ProjectileRecord& record : projectiles) {
        const ProjectileRecord* p = &record;
        if (onPlane(p->x, p->z) && castsShadow(p->kind) && !shotOutOfView(volume, *p)) {
            drawShadow(p->x, p->z, 0.05f, 0.05f);
        }
    }
}

// Low detail draws every fire smaller. The game keeps one size for every
// level (a graphics setting must not change the game), which maps onto the
// smaller range here: width and depth 0.07 +- 0.06 for 0.1 +- 0.07, height
// 0.15 +- 0.15 for 0.2 +- 0.15.
Fire asDrawn(const Fire& f, DetailLevel detail)
{
    if (detail != DetailLevel::low) {
        return f;
    }
    Fire s = f;
    s.width = 0.07f + (f.width - 0.1f) * (0.06f / 0.07f);
    s.depth = 0.07f + (f.depth - 0.1f) * (0.06f / 0.07f);
    s.height = f.height - 0.05f;
    return s;
}

void drawFires(std::span<const Fire> fires, DetailLevel detail, const ViewVolume& volume)
{
    for (const Fire& fire : fires) {
        const Fire f = asDrawn(fire, detail);
        if (!onPlane(f.x, f.z)) {
            continue;
        }
        // The flame stands on the ground, twice its height tall.
        const float rx = std::fabs(f.width) + 0.01f;
        const float rz = std::fabs(f.depth) + 0.01f;
        const float apex = 2.0f * f.height - 1.0f;
        const float low = std::min(apex, -1.0f) - 0.01f;
        const float high = std::max(apex, -1.0f) + 0.01f;
        if (volume.excludes(f.x - rx, low, f.z - rz, f.x + rx, high, f.z + rz)) {
            continue;
        }
        // Red to yellow by its glow, standing on the ground.
        const float flame[4] = {1.0f, f.glow, 0.0f, 0.0f};
        makeitPyr(12, flame, f.x, f.height - 1.0f, f.z, f.width, f.height, f.depth);
    }
}

void drawScorchTrail(const float (&points)[kScorchSlots][2], int count)
{
    const float lineWidth = rc::currentLineWidth();
    rc::color4fv(darkGrey);
    rc::lineWidth(2.01f);
    rc::begin(rc::kLines);
    for (int i = 1; i < count; ++i) {
        const float dx = points[i][0] - points[i - 1][0];
        const float dz = points[i][1] - points[i - 1][1];
        // Points of two different runs are not joined.
        if (std::fabs(dx) < 0.3f && std::fabs(dz) < 0.3f) {
            rc::vertex3f(points[i][0], kGroundMark, points[i][1]);
            rc::vertex3f(points[i - 1][0], kGroundMark, points[i - 1][1]);
        }
    }
    rc::end();
    rc::lineWidth(lineWidth);
}

} // namespace

void drawProjectiles(std::span<const ProjectileRecord> projectiles, int gameFrame, std::span<const Fire> fires,
                     int christmas, DetailLevel detail)
{
    const DisplayListIds& l = catalogue().lists;
    const bool shadows = detail == DetailLevel::medium || detail == DetailLevel::high;
    const int spin = (gameFrame * 100) % 3600;
    const float spinDegrees = static_cast<float>(spin) * 0.1f;
    rebuildShell(l.dlShell, spin, christmas, detail);

    const ViewVolume volume;
    float scorch[kScorchSlots][2] = {};
    int scorchCount = 0;
    for (const ProjectileRecord& record : projectiles) {
        const ProjectileRecord* p = &record;
        if (!onPlane(p->x, p->z)) {
            continue;
        }
        // The scorch points are joined to their neighbours in the list and
        // bogus kinds are reported, so only the shots proper are left out.
        const bool shot = p->kind == ProjectileKind::ballistic || p->kind == ProjectileKind::straightShot || p->kind == ProjectileKind::techsShot ||
                          p->kind == ProjectileKind::heroShot || p->kind == ProjectileKind::droplet;
        if (shot && shotOutOfView(volume, *p)) {
            continue;
        }
        switch (p->kind) {
        case ProjectileKind::ballistic:
        case ProjectileKind::straightShot:
            rc::pushMatrix();
            rc::translatef(p->x, p->y, p->z);
            rc::callMesh(l.dlShell);
            rc::popMatrix();
            break;
        case ProjectileKind::techsShot:
            drawSpunShell(*p, spinDegrees, l.dlShellRed);
            break;
        case ProjectileKind::heroShot:
            drawSpunShell(*p, spinDegrees, l.dlShellCyanLarge);
            break;
        case ProjectileKind::droplet:
            rc::pushMatrix();
            rc::translatef(p->x, p->y, p->z);
            rc::callMesh(l.dlShellCyanSmall);
            rc::popMatrix();
            break;
        case ProjectileKind::burningSpot:
            break;  // its flame is one of the fires
        case ProjectileKind::scorchPoint:
            if (scorchCount < kScorchPoints) {
                scorch[scorchCount][0] = p->x;
                scorch[scorchCount][1] = p->z;
                ++scorchCount;
            }
            break;
        default:
            reportError("Bogus Projectile in Projectile List! (drawProjectiles)");
            break;
        }
    }

    if (shadows) {
        drawShellShadows(projectiles, volume);
    }
    drawFires(fires, detail, volume);
    drawScorchTrail(scorch, scorchCount);
}

} // namespace stompwick
