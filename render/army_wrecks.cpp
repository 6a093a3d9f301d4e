// The wrecks. A wreck's `reload` counts the frames since it was hit: ground
// wrecks sink a little and melt flat and wide with it, flying ones tumble
// and spin faster, and the big fighters stand battered in every part (the
// hero bleaching towards white). Wrecks cast no shadows of their own and
// fire no beams.
#include "render/record.h"
#include "render/catalogue.h"

#include <cmath>

#include "game/geometry.h"
#include "game/report.h"
#include "render/army.h"

namespace stompwick {

namespace {


void meltOnTheGround(const VehicleRecord& w, float widen, float flatten, unsigned list)
{
    rc::translatef(w.x, w.y - 0.015f, w.z);
    rc::scalef(widen, flatten, widen);
    rc::rotatef(w.heading * kDegreesPerRadian, 0, 1, 0);
    rc::callMesh(list);
}

void drawWreck(const VehicleRecord& w, int gameFrame, DetailLevel detail)
{
    const DisplayListIds& l = catalogue().lists;
    const float n = static_cast<float>(w.reload);
    const float h = w.heading * kDegreesPerRadian;
    if (!isVehicleType(w.type)) {
        reportError("Bogus Vehicle in Tank List! (drawSlagTanks)");
        return;
    }
    switch (w.type) {
    case VehicleType::tank:
        meltOnTheGround(w, 1.0f + 0.015f * n, 1.0f - 0.015f * n, l.dlTankSlag);
        break;
    case VehicleType::launcher:
        meltOnTheGround(w, 1.0f + 0.015f * n, 1.0f - 0.015f * n, l.dlLauncherSlag);
        break;
    case VehicleType::maser:
        // The maser model is built large and shown at 0.15.
        rc::translatef(w.x, w.y - 0.015f, w.z);
        rc::scalef(0.15f + 0.002f * n, 0.15f - 0.004f * n, 0.15f + 0.002f * n);
        rc::rotatef(h, 0, 1, 0);
        rc::callMesh(l.dlMaserSlag);
        break;
    case VehicleType::helo:
        rc::translatef(w.x, w.y, w.z);
        rc::rotatef(4.0f * n, 1, 0, 0);
        rc::rotatef(1.5f * n, 0, 0, 1);
        rc::rotatef(h + 180.0f + 10.0f * n, 0, 1, 0);
        drawHelo((gameFrame * 9) % 360, 1);
        break;
    case VehicleType::hunter:
        rc::translatef(w.x, w.y, w.z);
        rc::rotatef(4.0f * n, 1, 0, 0);
        rc::rotatef(1.5f * n, 0, 0, 1);
        rc::rotatef(h + 10.0f * n, 0, 1, 0);
        drawHunter(0);
        break;
    case VehicleType::bomber:
        rc::translatef(w.x, w.y, w.z);
        rc::rotatef(1.5f * n, 0, 0, 1);
        rc::rotatef(h + 180.0f + 10.0f * n, 0, 1, 0);
        rc::scalef(3.0f, 3.0f, 3.0f);
        drawBomber((gameFrame * 2) % 360);
        break;
    case VehicleType::fighter:
        rc::translatef(w.x, w.y, w.z);
        rc::rotatef(1.5f * n, 0, 0, 1);
        rc::rotatef(h + 180.0f + 10.0f * n, 0, 1, 0);
        rc::scalef(2.0f, 2.0f, 2.0f);
        drawFighter();
        break;
    case VehicleType::mechaG:
        rc::translatef(w.x, 0.0f, w.z);
        rc::rotatef(h, 0, 1, 0);
        drawMechaG(0, gameFrame, detail);
        break;
    case VehicleType::hero:
        rc::translatef(w.x, 0.0f, w.z);
        rc::rotatef(h, 0, 1, 0);
        drawHero(w.variant, 0, w.steps, w.firing, w.reload, detail);
        break;
    }
}

} // namespace

void drawSlagTanks(std::span<const VehicleRecord> wrecks, int gameFrame, DetailLevel detail)
{
    for (const VehicleRecord& record : wrecks) {
        const VehicleRecord* w = &record;
        if (!onPlane(w->x, w->z)) {
            continue;
        }
        rc::pushMatrix();
        drawWreck(*w, gameFrame, detail);
        rc::popMatrix();
    }
}

} // namespace stompwick
