// Flutter: a small flyer. Its wings flap on a beat of about 20 frames and it
// banks into its turns.
#include "render/monsters.h"
#include "render/catalogue.h"

#include "render/record.h"

#include <cmath>

#include "render/scenery_models.h"

namespace stompwick {

void drawFlutter(const Monster& monster, int gameFrame, int christmas, float steer, ViewCode view, DetailLevel detail)
{
    const MonsterListIds& lists = catalogue().monsterLists;
    const float flap = 15.0f * std::sin(static_cast<float>(gameFrame) * 0.3183f);

    rc::pushMatrix();
    rc::rotatef(static_cast<float>(monster.heading) * 0.1f, 0.0f, 1.0f, 0.0f);

    // Shadows are for Medium and High detail only, as for every monster.
    // From the player's own eye the shadow is seen through, so that it
    // does not hide the ground it lies on.
    if (monster.dead == 0 && detail > DetailLevel::low) {
        rc::pushAttrib(rc::kDepthBufferBit | rc::kColourBufferBit);
        if (view == ViewCode::monster) {
            rc::enable(rc::kBlend);
        }
        rc::callMesh(lists.dlFlutterShadow);
        rc::popAttrib();
    }

    rc::pushMatrix();
    rc::rotatef(steer * 10.0f, 0.0f, 0.0f, 1.0f);
    if (christmas) {
        rc::callMesh(lists.dlFlutterHolidayHat);
    }

    // Flutter only nods: half the tilt the others turn their heads by.
    rc::pushMatrix();
    rc::rotatef(static_cast<float>(monster.tilt) * 0.05f, 1.0f, 0.0f, 0.0f);
    rc::callMesh(lists.dlFlutterHead);
    rc::popMatrix();

    rc::callMesh(lists.dlFlutterBody);
    rc::translatef(0.0f, 0.15f, 0.0f);
    rc::pushMatrix();
    rc::rotatef(flap, 0.0f, 0.0f, 1.0f);
    rc::callMesh(lists.dlFlutterWingRight);
    rc::popMatrix();
    rc::pushMatrix();
    rc::rotatef(-flap, 0.0f, 0.0f, 1.0f);
    rc::callMesh(lists.dlFlutterWingLeft);
    rc::popMatrix();

    rc::popMatrix();
    rc::popMatrix();
}

} // namespace stompwick
