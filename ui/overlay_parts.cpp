/*
 * Shared steps for screens that show models on a panel: the quad first, then the drawing state,
 * then each model just in front. The caller owns the state around them: it turns the depth test
 * off before the panel and afterwards puts back both that test and the returned line width.
 */
#include "ui/overlay_parts.h"

#include "render/record.h"

#include "render/monsters.h"
#include "render/palette.h"

namespace stompwick {

void drawPanel(float halfWidth, float top, float bottom, float z, int detail)
{
    rc::color4fv(brown);
    if (detail > kDetailLow) {
        rc::enable(rc::kBlend);
    }
    rc::begin(rc::kQuads);
    rc::vertex3f(-halfWidth, top, z);
    rc::vertex3f(-halfWidth, bottom, z);
    rc::vertex3f(halfWidth, bottom, z);
    rc::vertex3f(halfWidth, top, z);
    rc::end();
    // Blending ends up off at every detail level, whatever it was before the call.
    rc::disable(rc::kBlend);
}

float beginPanelModels(int detail)
{
    if (detail != kDetailVector) {
        rc::enable(rc::kDepthTest);
    }
    const float lineWidth = rc::currentLineWidth();
    rc::lineWidth(2.01f);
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
    rc::pushMatrix();
    // Moving before scaling keeps x, y and the depth in overlay units; the scale shrinks only the
    // model.
    rc::translatef(x, y, 7.2f);
    rc::scalef(scale, scale, scale);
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
    rc::popMatrix();
}

} // namespace stompwick
