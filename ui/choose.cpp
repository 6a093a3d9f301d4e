/*
 * Draws the monster choice as layers: a panel, then the captions, then four small models. The
 * depth test is off for the first two, because the captions lie at z = 0, behind the panel, and
 * show only through drawing order. beginPanelModels then changes the state for the models, and the
 * end of the function undoes it.
 */
#include "render/record.h"

#include "game/daily.h"
#include "game/records.h"
#include "render/palette.h"
#include "ui/bound_keys.h"
#include "ui/font.h"
#include "ui/overlay_parts.h"
#include "ui/screens.h"

namespace stompwick {

namespace {

constexpr float kModelScale = 0.25f;

} // namespace

void drawChooseMonster(const Bindings& bindings, Monster monster, int gameFrame, int christmas, float steer,
                       DetailLevel detail, int today, bool daily)
{
    rc::pushAttrib(rc::kDepthBufferBit);
    monster = wholeAndAlive(monster);

    rc::disable(rc::kDepthTest);
    drawPanel(0.85f, 0.5f, -1.0f, 7.1f, detail);

    rc::color4fv(white);
    // The longer title starts further left so that both sit roughly centred: 20 characters at the
    // usual 0.27 are 5.4 wide, half of which is 2.7.
    drawTextAt(daily ? -3.3f : -2.72f, 1.75f, daily ? "Choose for the daily city:" : "Choose your monster:");
    // Each with the key that starts it, as bound.
    const Bindings& b = bindings;
    drawTextAt(-3.72f, -0.6f, ("Googelon-" + boundKeyName(b, Action::startGoogelon, false)).c_str());
    drawTextAt(1.2f, -0.6f, ("Techs-" + boundKeyName(b, Action::startTechs, false)).c_str());
    drawTextAt(-4.0f, -4.0f, ("The Vapour-" + boundKeyName(b, Action::startVapour, false)).c_str());
    drawTextAt(1.1f, -4.0f, ("Flutter-" + boundKeyName(b, Action::startFlutter, false)).c_str());
    // The same city for everyone today; '0' (or a click on the line)
    // turns the choice to it and back.
    if (today >= 0) {
        // A negative day leaves this line out.
        if (daily) {
            rc::color4fv(yellow);
        }
        drawTextAt(-3.4f, -4.75f, ((daily ? "* Daily city (" : "Daily city (") + dayText(today) + ")-0").c_str());
        rc::color4fv(white);
    }

    const float lineWidth = beginPanelModels(detail);

    // The models stand 1.8 from the camera and the captions 9, so x = -0.5 here appears at -2.5
    // among the captions.
    drawPanelMonster(MonsterType::googelon, monster, -0.5f, 0.25f, kModelScale, gameFrame, christmas, steer, detail);
    drawPanelMonster(MonsterType::techs, monster, 0.5f, 0.25f, kModelScale, gameFrame, christmas, steer, detail);
    drawPanelMonster(MonsterType::vapour, monster, -0.5f, -0.4f, kModelScale, gameFrame, christmas, steer, detail);
    drawPanelMonster(MonsterType::flutter, monster, 0.5f, -0.4f, kModelScale, gameFrame, christmas, steer, detail);

    rc::popAttrib();
    // Only the depth state was pushed, so the line width has to be put back by hand.
    rc::lineWidth(lineWidth);
}

} // namespace stompwick
