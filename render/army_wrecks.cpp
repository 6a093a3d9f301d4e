// The wrecks. A wreck's `reload` counts the frames since it was hit: ground
// wrecks sink a little and melt flat and wide with it, flying ones tumble
// and spin faster, and the big fighters stand battered in every part (the
// hero bleaching towards white). Wrecks cast no shadows of their own and
// fire no beams.
#include <GL/gl.h>

#include <cmath>

#include "game/game_state.h"
#include "game/geometry.h"
#include "game/report.h"
#include "render/army.h"
#include "render/gl_lists.h"

namespace stompwick {

namespace {


void meltOnTheGround(const Vehicle& w, float widen, float flatten, unsigned list)
{
    glTranslatef(w.x, w.y - 0.015f, w.z);
    glScalef(widen, flatten, widen);
    glRotatef(w.heading * kDegreesPerRadian, 0, 1, 0);
    callList(list);
}

void drawWreck(const Vehicle& w, int gameFrame, int detail)
{
    const DisplayListIds& l = gameState().lists;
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
        glTranslatef(w.x, w.y - 0.015f, w.z);
        glScalef(0.15f + 0.002f * n, 0.15f - 0.004f * n, 0.15f + 0.002f * n);
        glRotatef(h, 0, 1, 0);
        callList(l.dlMaserSlag);
        break;
    case VehicleType::helo:
        glTranslatef(w.x, w.y, w.z);
        glRotatef(4.0f * n, 1, 0, 0);
        glRotatef(1.5f * n, 0, 0, 1);
        glRotatef(h + 180.0f + 10.0f * n, 0, 1, 0);
        drawHelo((gameFrame * 9) % 360, 1);
        break;
    case VehicleType::hunter:
        glTranslatef(w.x, w.y, w.z);
        glRotatef(4.0f * n, 1, 0, 0);
        glRotatef(1.5f * n, 0, 0, 1);
        glRotatef(h + 10.0f * n, 0, 1, 0);
        drawHunter(0);
        break;
    case VehicleType::bomber:
        glTranslatef(w.x, w.y, w.z);
        glRotatef(1.5f * n, 0, 0, 1);
        glRotatef(h + 180.0f + 10.0f * n, 0, 1, 0);
        glScalef(3.0f, 3.0f, 3.0f);
        drawBomber((gameFrame * 2) % 360);
        break;
    case VehicleType::fighter:
        glTranslatef(w.x, w.y, w.z);
        glRotatef(1.5f * n, 0, 0, 1);
        glRotatef(h + 180.0f + 10.0f * n, 0, 1, 0);
        glScalef(2.0f, 2.0f, 2.0f);
        drawFighter();
        break;
    case VehicleType::mechaG:
        glTranslatef(w.x, 0.0f, w.z);
        glRotatef(h, 0, 1, 0);
        drawMechaG(0, gameFrame, detail);
        break;
    case VehicleType::hero:
        glTranslatef(w.x, 0.0f, w.z);
        glRotatef(h, 0, 1, 0);
        drawHero(w.variant, 0, w.steps, w.firing, w.reload, detail);
        break;
    }
}

} // namespace

void drawSlagTanks(const Vehicle* slagList, int gameFrame, int detail)
{
    for (const Vehicle* w = slagList != nullptr ? slagList->next : nullptr; w != nullptr; w = w->next) {
        if (!onPlane(w->x, w->z)) {
            continue;
        }
        glPushMatrix();
        drawWreck(*w, gameFrame, detail);
        glPopMatrix();
    }
}

} // namespace stompwick
