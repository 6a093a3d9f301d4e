#include "render/views.h"
#include "render/catalogue.h"

#include "game/geometry.h"
#include "render/monsters.h"
#include "render/scenery_models.h"

#include "render/record.h"
#include <cmath>

namespace stompwick {

ViewResult setMonsterView(const GameState& g)
{
    rc::matrixMode(rc::kProjection);
    rc::loadIdentity();
    rc::perspective(90.0, 1.0, 0.1, 15.0);
    rc::matrixMode(rc::kModelView);
    rc::callMesh(catalogue().lists.dlMonsterEyeCamera);
    return cameraForView(g, kMonsterView);
}

ViewResult setArmyView(const GameState& g)
{
    rc::matrixMode(rc::kProjection);
    rc::loadIdentity();
    rc::perspective(60.0, 1.0, 0.1, 20.0);
    rc::matrixMode(rc::kModelView);
    const double h = g.armyEyeHeight;
    const double a = g.armyEyeAngle;
    const double d = g.armyEyeDistance;
    rc::lookAt(std::sin(a) * d, h, std::cos(a) * d, 0.0, h, 0.0, 0.0, 1.0, 0.0);
    return cameraForView(g, kArmyView);
}

ViewResult setMapView(const GameState& g)
{
    const int s = g.mapScale;
    const int h = g.windowHeight == 0 ? 1 : g.windowHeight;
    // Integer divisions, as the map's aspect has always been computed.
    const int halfWidth = s * g.windowWidth / h;
    rc::matrixMode(rc::kProjection);
    rc::loadIdentity();
    rc::ortho(halfWidth, -halfWidth, s, -s, 0.1, 50.0);
    rc::matrixMode(rc::kModelView);
    rc::lookAt(0.0, s, 0.0, 0.0, -1.0, 0.0, 0.0, 0.0, 1.0);
    return cameraForView(g, kMapView);
}

ViewResult setOverview(const GameState& g)
{
    rc::matrixMode(rc::kProjection);
    rc::loadIdentity();
    rc::perspective(60.0, 1.0, 0.1, 25.0);
    rc::matrixMode(rc::kModelView);
    rc::callMesh(catalogue().lists.dlScreenCamera);
    return cameraForView(g, kOverview);
}

void drawMonster(float x, Monster monster, float z, int isOther, int view)
{
    if (!onPlane(x, z)) {
        return;
    }
    const GameState& g = gameState();
    const bool dying = monster.energy <= 0.0f;
    const float dc = static_cast<float>(monster.deathCounter);
    // The player's own Googelon and Techs are cut away in the Monster view,
    // so that the eye is not inside the head.
    const bool cutaway = isOther == 0 && view == kMonsterView;
    rc::pushMatrix();
    rc::translatef(x, 0, z);
    // Each monster sinks and keels over its own way while it dies.
    switch (monster.type) {
    case kGoogelon:
        if (dying) {
            rc::translatef(0, -dc * 0.015f, 0);
            rc::rotatef(-2.0f * dc, 1, 0, 0);
            rc::rotatef(-2.0f * dc, 0, 1, 0);
        }
        if (cutaway) {
            drawGoogelonCutaway(monster, g.gameFrame, g.christmas, g.detail);
        } else {
            drawGoogelon(monster, g.gameFrame, g.christmas, g.detail);
        }
        break;
    case kVapour:
        drawVapour(monster, g.christmas, g.detail);
        break;
    case kTechs:
        if (dying) {
            rc::translatef(0, -dc * 0.015f, 0);
            rc::rotatef(-2.0f * dc, 1, 0, 0);
        }
        if (cutaway) {
            drawTechsCutaway(monster, g.detail);
        } else {
            drawTechs(monster, g.detail);
        }
        break;
    case kFlutter:
        if (dying) {
            rc::translatef(0, -dc * 0.025f, 0);
            rc::rotatef(-2.5f * dc, 0, 1, 0);
        }
        drawFlutter(monster, g.gameFrame, g.christmas, g.steer, isOther == 0 ? view : 0, g.detail);
        break;
    default:
        break;
    }
    rc::popMatrix();
}

} // namespace stompwick
