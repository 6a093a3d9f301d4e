#include "ui/overlay_parts.h"

#include <GL/gl.h>

#include "render/monsters.h"
#include "render/palette.h"

namespace stompwick {

void drawPanel(float halfWidth, float top, float bottom, float z, int detail)
{
    glColor4fv(brown);
    if (detail > kDetailLow) {
        glEnable(GL_BLEND);
    }
    glBegin(GL_QUADS);
    glVertex3f(-halfWidth, top, z);
    glVertex3f(-halfWidth, bottom, z);
    glVertex3f(halfWidth, bottom, z);
    glVertex3f(halfWidth, top, z);
    glEnd();
    glDisable(GL_BLEND);
}

float beginPanelModels(int detail)
{
    if (detail != kDetailVector) {
        glEnable(GL_DEPTH_TEST);
    }
    GLfloat lineWidth = 1.0f;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    glLineWidth(2.01f);
    return lineWidth;
}

Monster wholeAndAlive(Monster monster)
{
    monster.energy = 100;
    monster.dead = 0;
    monster.deathCounter = 0;
    return monster;
}

void drawPanelMonster(int type, const Monster& monster, float x, float y, float scale, int gameFrame,
                      int christmas, float steer, int detail)
{
    glPushMatrix();
    glTranslatef(x, y, 7.2f);
    glScalef(scale, scale, scale);
    switch (type) {
    case kGoogelon:
        drawGoogelon(monster, gameFrame, christmas, detail);
        break;
    case kVapour:
        drawVapour(monster, christmas, detail);
        break;
    case kTechs:
        drawTechs(monster, detail);
        break;
    case kFlutter:
        drawFlutter(monster, gameFrame, christmas, steer, 0, detail);
        break;
    default:
        break;
    }
    glPopMatrix();
}

} // namespace stompwick
