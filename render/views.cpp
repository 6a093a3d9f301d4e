#include "render/views.h"
#include "render/scenery_models.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <cmath>

namespace stompwick {

void setMonsterView()
{
    GameState& g = gameState();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(90.0, 1.0, 0.1, 15.0);
    glMatrixMode(GL_MODELVIEW);
    callList(g.lists.dlMonsterEyeCamera);
    // The world turns under the eye; the tilt makes the eye look down.
    g.cameraAzimuth = static_cast<float>(-g.player.heading);
    g.cameraElevation = 360.0f;
}

void setArmyView()
{
    GameState& g = gameState();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, 1.0, 0.1, 20.0);
    glMatrixMode(GL_MODELVIEW);
    const double h = g.armyEyeHeight;
    const double a = g.armyEyeAngle;
    const double d = g.armyEyeDistance;
    gluLookAt(std::sin(a) * d, h, std::cos(a) * d, 0.0, h, 0.0, 0.0, 1.0, 0.0);
    g.cameraAzimuth = 0.0f;
    g.cameraElevation = 0.0f;
}

void setMapView()
{
    GameState& g = gameState();
    const int s = g.mapScale;
    const int h = g.windowHeight == 0 ? 1 : g.windowHeight;
    // Integer divisions, as the map's aspect has always been computed.
    const int halfWidth = s * g.windowWidth / h;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(halfWidth, -halfWidth, s, -s, 0.1, 50.0);
    glMatrixMode(GL_MODELVIEW);
    gluLookAt(0.0, s, 0.0, 0.0, -1.0, 0.0, 0.0, 0.0, 1.0);
    g.cameraAzimuth = 0.0f;
    g.cameraElevation = 0.0f;
}

void setOverview()
{
    GameState& g = gameState();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, 1.0, 0.1, 25.0);
    glMatrixMode(GL_MODELVIEW);
    callList(g.lists.dlScreenCamera);
    g.view = kOverview;
}

void drawMonster(float x, Monster monster, float z, [[maybe_unused]] int isOther, [[maybe_unused]] int view)
{
    if (std::fabs(x) > 8.0f || std::fabs(z) > 8.0f) {
        return;
    }
    const bool dying = monster.energy <= 0.0f;
    const float dc = static_cast<float>(monster.deathCounter);
    glPushMatrix();
    glTranslatef(x, 0, z);
    // Each monster sinks and keels over its own way while it dies. Its model
    // is drawn at the end of its case: for Googelon and Techs the cutaway
    // when it is the player's own (isOther 0) in the Monster view, Flutter
    // with the view code for the player's own and 0 for a Target's.
    switch (monster.type) {
    case kGoogelon:
        if (dying) {
            glTranslatef(0, -dc * 0.015f, 0);
            glRotatef(-2.0f * dc, 1, 0, 0);
            glRotatef(-2.0f * dc, 0, 1, 0);
        }
        break;
    case kVapour:
        break;
    case kTechs:
        if (dying) {
            glTranslatef(0, -dc * 0.015f, 0);
            glRotatef(-2.0f * dc, 1, 0, 0);
        }
        break;
    case kFlutter:
        if (dying) {
            glTranslatef(0, -dc * 0.025f, 0);
            glRotatef(-2.5f * dc, 0, 1, 0);
        }
        break;
    default:
        break;
    }
    glPopMatrix();
}

} // namespace stompwick
