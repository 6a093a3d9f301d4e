// Techs: a grey machine on a rolling ball. When its death runs out it falls
// to pieces and only its two side panels are left, tumbling apart.
#include "render/monsters.h"
#include "render/catalogue.h"

#include "render/record.h"

#include "render/palette.h"
#include "render/primitives.h"
#include "render/scenery_models.h"

namespace stompwick {

namespace {

// The death counter stops here; from then on deadFrames counts on.
constexpr int kCollapsed = 45;

void drawTechsForm(const Monster& m, DetailLevel detail, unsigned head, unsigned body)
{
    rc::pushMatrix();
    rc::rotatef(static_cast<float>(m.heading) * 0.1f, 0.0f, 1.0f, 0.0f);
    if (m.deathCounter < kCollapsed) {
        rc::pushMatrix();
        rc::rotatef(static_cast<float>(m.tilt) * 0.1f, 1.0f, 0.0f, 0.0f);
        rc::callMesh(head);
        rc::popMatrix();
        rc::callMesh(body);
    }
    if (m.dead == 0 && detail > DetailLevel::low) {
        rc::callMesh(catalogue().monsterLists.dlTechsShadow);
    }
    rc::popMatrix();
}

// side is +1 for the right panel, -1 for the left. The right one falls
// while the left one rises, both drifting forward and spinning.
void flyingPanel(float side, float d)
{
    rc::pushMatrix();
    rc::translatef(side * (0.2f + 0.05f * d), -side * 0.05f * d, 0.05f * d);
    rc::rotatef(10.0f * d, 1.0f, 0.0f, 0.0f);
    rc::rotatef(15.0f * d, 0.0f, 1.0f, 0.0f);
    drawShadedBox(0.0f, 0.0f, 0.0f, 0.03f, 0.25f, 0.2f, lightGrey);
    drawShadedBox(side * 0.011f, 0.0f, 0.0f, 0.02f, 0.2f, 0.15f, darkGrey);
    rc::popMatrix();
}

} // namespace

void drawTechs(const Monster& monster, DetailLevel detail)
{
    const MonsterListIds& lists = catalogue().monsterLists;
    drawTechsForm(monster, detail, lists.dlTechsHead, lists.dlTechsBody);
    if (monster.deathCounter >= kCollapsed) {
        const float d = static_cast<float>(monster.deadFrames);
        flyingPanel(1.0f, d);
        flyingPanel(-1.0f, d);
    }
}

void drawTechsCutaway(const Monster& monster, DetailLevel detail)
{
    const MonsterListIds& lists = catalogue().monsterLists;
    drawTechsForm(monster, detail, lists.dlTechsHeadCutaway, lists.dlTechsBodyCutaway);
}

} // namespace stompwick
