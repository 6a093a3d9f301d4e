#include <GL/gl.h>

#include "game/game_state.h"
#include "render/monsters.h"
#include "render/palette.h"
#include "ui/font.h"
#include "ui/screens.h"

namespace stompwick {

namespace {

void drawLabel(float x, float y, const char* text)
{
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    drawText(gameState().fontBase, text);
    glPopMatrix();
}

void placeModel(float x, float y)
{
    glTranslatef(x, y, 7.2f);
    glScalef(0.25f, 0.25f, 0.25f);
}

} // namespace

void drawChooseMonster(Monster monster, int gameFrame, int christmas, float steer, int detail)
{
    glPushAttrib(GL_DEPTH_BUFFER_BIT);
    // The player's monster may be dying in the attract mode; the choice
    // shows every monster whole.
    monster.energy = 100;
    monster.dead = 0;
    monster.deathCounter = 0;

    glDisable(GL_DEPTH_TEST);
    glColor4fv(brown);
    if (detail > kDetailLow) {
        glEnable(GL_BLEND);
    }
    glBegin(GL_QUADS);
    glVertex3f(-0.85f, 0.5f, 7.1f);
    glVertex3f(-0.85f, -1.0f, 7.1f);
    glVertex3f(0.85f, -1.0f, 7.1f);
    glVertex3f(0.85f, 0.5f, 7.1f);
    glEnd();
    glDisable(GL_BLEND);

    glColor4fv(white);
    drawLabel(-2.72f, 1.75f, "Choose your monster:");
    drawLabel(-3.72f, -0.6f, "Googelon-6");
    drawLabel(1.2f, -0.6f, "Techs-7");
    drawLabel(-4.0f, -4.0f, "The Vapour-8");
    drawLabel(1.1f, -4.0f, "Flutter-9");

    if (detail != kDetailVector) {
        glEnable(GL_DEPTH_TEST);
    }
    GLfloat lineWidth = 1.0f;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    glLineWidth(2.01f);

    glPushMatrix();
    placeModel(-0.5f, 0.25f);
    drawGoogelon(monster, gameFrame, christmas, detail);
    glPopMatrix();

    glPushMatrix();
    placeModel(0.5f, 0.25f);
    drawTechs(monster, detail);
    glPopMatrix();

    glPushMatrix();
    placeModel(-0.5f, -0.4f);
    drawVapour(monster, christmas, detail);
    glPopMatrix();

    glPushMatrix();
    placeModel(0.5f, -0.4f);
    drawFlutter(monster, gameFrame, christmas, steer, 0, detail);
    glPopMatrix();

    glPopAttrib();
    glLineWidth(lineWidth);
}

} // namespace stompwick
