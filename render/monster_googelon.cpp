// Googelon: a red walker. The legs step against each other with the walk's
// sway, the tail swings on its own beat, and the head turns with the tilt
// that also aims the beam.
#include "render/monsters.h"
#include "render/catalogue.h"

#include "render/record.h"

#include <cmath>

#include "render/palette.h"
#include "render/primitives.h"
#include "render/scenery_models.h"

namespace stompwick {

namespace {

enum class Form { kFull, kCutaway };

void holidayCap()
{
    // The brim: a white ball squashed flat, its centre at y = 0.35 of the head.
    rc::pushMatrix();
    rc::scalef(1.2f, 0.5f, 1.2f);
    rc::translatef(0.0f, 0.7f, 0.0f);
    rc::color4fv(white);
    const float brim[4] = {0.0f, 0.0f, 0.0f, 0.14f};
    drawSphere(brim, 4);
    rc::popMatrix();

    rc::pushMatrix();
    rc::translatef(-0.15f, 0.55f, -0.15f);
    rc::scalef(0.15f, 0.2f, 0.15f);
    drawTaperedCylinder(red, red, 1);
    rc::popMatrix();

    // The tip, bent over to the front.
    rc::pushMatrix();
    rc::translatef(-0.09f, 0.75f, 0.04f);
    rc::rotatef(110.0f, 1.0f, 0.0f, 0.0f);
    rc::rotatef(45.0f, 0.0f, 0.0f, 1.0f);
    rc::scalef(0.04f, 0.11f, 0.1f);
    drawTaperedCylinder(red, red, 1);
    rc::popMatrix();

    rc::color4fv(white);
    const float bobble[4] = {-0.15f, 0.6f, 0.1f, 0.05f};
    drawSphere(bobble, 4);
}

void holidaySack()
{
    rc::pushMatrix();
    rc::translatef(-0.15f, -0.15f, -0.45f);
    rc::scalef(0.15f, 0.15f, 0.15f);
    drawTaperedCylinder(tan, brown, 1);
    rc::popMatrix();

    rc::pushMatrix();
    rc::translatef(0.0f, -0.5f, -0.3f);
    rc::scalef(1.0f, 1.5f, 1.0f);
    rc::color4fv(tan);
    const float sack[4] = {0.0f, 0.0f, 0.0f, 0.2f};
    drawSphere(sack, 4);
    rc::popMatrix();
}

// The leg and foot of dlGoogelonLeg, top and back only; no claws.
void cutawayLeg()
{
    drawRoofAndBack(0.0f, -0.8f, 0.0f, 0.1f, 0.2f, 0.1f, red);
    drawRoofAndBack(0.0f, -0.94f, 0.17f, 0.1f, 0.06f, 0.08f, red);
}

void drawLeg(Form form)
{
    if (form == Form::kFull) {
        rc::callMesh(catalogue().monsterLists.dlGoogelonLeg);
    } else {
        cutawayLeg();
    }
}

void drawGoogelonForm(const Monster& m, int gameFrame, int christmas, DetailLevel detail, Form form)
{
    const MonsterListIds& lists = catalogue().monsterLists;
    const bool shadows = m.dead == 0 && detail > DetailLevel::low;

    rc::pushMatrix();
    rc::rotatef(static_cast<float>(m.heading) * 0.1f, 0.0f, 1.0f, 0.0f);

    rc::pushMatrix();
    rc::rotatef(static_cast<float>(m.tilt) * 0.1f, 1.0f, 0.0f, 0.0f);
    rc::callMesh(form == Form::kFull ? lists.dlGoogelonHead : lists.dlGoogelonHeadCutaway);
    if (christmas) {
        holidayCap();
    }
    rc::popMatrix();

    if (form == Form::kFull) {
        rc::callMesh(lists.dlGoogelonBody);
    } else {
        drawRoofAndBack(0.0f, -0.5f, 0.0f, 0.2f, 0.3f, 0.2f, red);
        drawRoofAndBack(0.0f, -0.1f, 0.0f, 0.15f, 0.2f, 0.15f, red);
    }

    // One leg is as far ahead (and up) as the other is behind (and down).
    rc::pushMatrix();
    rc::translatef(0.2f, m.swayX, m.swayY);
    drawLeg(form);
    rc::translatef(-0.4f, -2.0f * m.swayX, -2.0f * m.swayY);
    drawLeg(form);
    rc::popMatrix();

    if (shadows) {
        rc::color4fv(darkGrey);
        drawShadow(0.0f, 0.0f, 0.2f, 0.2f);
        drawShadow(0.2f, m.swayY, 0.1f, 0.15f);
        drawShadow(-0.2f, -m.swayY, 0.1f, 0.15f);
    }

    // About 40 frames to a swing.
    rc::rotatef(10.0f * std::sin(static_cast<float>(gameFrame) * 0.15915f), 0.0f, 1.0f, 0.0f);
    rc::callMesh(form == Form::kFull ? lists.dlGoogelonTail : lists.dlGoogelonTailCutaway);
    if (christmas) {
        holidaySack();
    }
    // The cutaway's tail is cut short; its shadow would trail a tail that
    // is not there.
    if (shadows && form == Form::kFull) {
        rc::color4fv(darkGrey);
        drawShadow(0.0f, -0.25f, 0.1f, 0.25f);
        rc::begin(rc::kTriangles);
        rc::vertex3f(0.1f, -0.997f, -0.5f);
        rc::vertex3f(0.0f, -0.997f, -0.7f);
        rc::vertex3f(-0.1f, -0.997f, -0.5f);
        rc::end();
    }
    rc::popMatrix();
}

} // namespace

void drawGoogelon(const Monster& monster, int gameFrame, int christmas, DetailLevel detail)
{
    drawGoogelonForm(monster, gameFrame, christmas, detail, Form::kFull);
}

void drawGoogelonCutaway(const Monster& monster, int gameFrame, int christmas, DetailLevel detail)
{
    drawGoogelonForm(monster, gameFrame, christmas, detail, Form::kCutaway);
}

} // namespace stompwick
