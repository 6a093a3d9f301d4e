#include <GL/gl.h>

#include "game/game_state.h"
#include "render/palette.h"
#include "ui/font.h"
#include "ui/overlay_parts.h"
#include "ui/screens.h"

namespace stompwick {

namespace {

constexpr float kModelScale = 0.25f;

} // namespace

void drawChooseMonster(Monster monster, int gameFrame, int christmas, float steer, int detail)
{
    glPushAttrib(GL_DEPTH_BUFFER_BIT);
    monster = wholeAndAlive(monster);

    glDisable(GL_DEPTH_TEST);
    drawPanel(0.85f, 0.5f, -1.0f, 7.1f, detail);

    glColor4fv(white);
    drawTextAt(-2.72f, 1.75f, "Choose your monster:");
    drawTextAt(-3.72f, -0.6f, "Googelon-6");
    drawTextAt(1.2f, -0.6f, "Techs-7");
    drawTextAt(-4.0f, -4.0f, "The Vapour-8");
    drawTextAt(1.1f, -4.0f, "Flutter-9");

    const GLfloat lineWidth = beginPanelModels(detail);

    drawPanelMonster(kGoogelon, monster, -0.5f, 0.25f, kModelScale, gameFrame, christmas, steer, detail);
    drawPanelMonster(kTechs, monster, 0.5f, 0.25f, kModelScale, gameFrame, christmas, steer, detail);
    drawPanelMonster(kVapour, monster, -0.5f, -0.4f, kModelScale, gameFrame, christmas, steer, detail);
    drawPanelMonster(kFlutter, monster, 0.5f, -0.4f, kModelScale, gameFrame, christmas, steer, detail);

    glPopAttrib();
    glLineWidth(lineWidth);
}

} // namespace stompwick
