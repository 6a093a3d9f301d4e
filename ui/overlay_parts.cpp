/*
 * Supplies the shared steps of the screens that show models on a panel. A screen draws the panel
 * first, then calls beginPanelModels, then places the models, and finally restores the line width
 * it was handed.
 */
#include "ui/overlay_parts.h"

#include "render/record.h"

#include "render/monsters.h"
#include "render/palette.h"

namespace stompwick {

void drawPanel(float halfWidth, float top, float bottom, float z, DetailLevel detail)
{
    rc::color4fv(brown);
    if (detail > DetailLevel::low) {
        rc::enable(rc::kBlend);
    }
    rc::begin(rc::kQuads);
    rc::vertex3f(-halfWidth, top, z);
    rc::vertex3f(-halfWidth, bottom, z);
    rc::vertex3f(halfWidth, bottom, z);
    rc::vertex3f(halfWidth, top, z);
    rc::end();
    // Runs at every detail level, so blending is off afterwards even if the caller had it on.
    rc::disable(rc::kBlend);
}

float beginPanelModels(DetailLevel detail)
{
    // With the test on, the nearer parts of a model cover the farther ones whatever order they are
    // drawn in.
    if (detail != DetailLevel::vector) {
        rc::enable(rc::kDepthTest);
    }
    const float lineWidth = rc::currentLineWidth();
    rc::lineWidth(2.01f);
    return lineWidth;
}

Monster wholeAndAlive(Monster monster)
{
    // The parameter is a copy, so the caller's monster keeps its real energy and death state.
    monster.energy = 100;
    monster.dead = 0;
    monster.deathCounter = 0;
    return monster;
}

void drawPanelMonster(MonsterType type, const Monster& monster, float x, float y, float scale, int gameFrame,
                      int christmas, float steer, DetailLevel detail)
{
    rc::pushMatrix();
    // 7.2 is 0.1 nearer the camera than a panel at 7.1. Moving before scaling keeps that distance
    // the same for every scale.
    rc::translatef(x, y, 7.2f);
    rc::scalef(scale, scale, scale);
    switch (type) {
    case MonsterType::googelon:
        drawGoogelon(monster, gameFrame, christmas, detail);
        break;
    case MonsterType::vapour:
        drawVapour(monster, christmas, detail);
        break;
    case MonsterType::techs:
        drawTechs(monster, detail);
        break;
    case MonsterType::flutter:
        drawFlutter(monster, gameFrame, christmas, steer, ViewCode::overview, detail);
        break;
    default:
        break;
    }
    rc::popMatrix();
}

} // namespace stompwick
