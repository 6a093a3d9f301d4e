// Flutter: a small flyer. Its wings flap on a beat of about 20 frames and it
// banks into its turns.
#include "render/gl_lists.h"
#include "render/monsters.h"

#include <GL/gl.h>

#include <cmath>

#include "render/scenery_models.h"

namespace stompwick {

void drawFlutter(const Monster& monster, int gameFrame, int christmas, float steer, int view, int detail)
{
    const MonsterListIds& lists = gameState().monsterLists;
    const float flap = 15.0f * std::sin(static_cast<float>(gameFrame) * 0.3183f);

    glPushMatrix();
    glRotatef(static_cast<float>(monster.heading) * 0.1f, 0.0f, 1.0f, 0.0f);

    // Shadows are for Medium and High detail only, as for every monster.
    // From the player's own eye the shadow is seen through, so that it
    // does not hide the ground it lies on.
    if (monster.dead == 0 && detail > 0) {
        glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT);
        if (view == kMonsterView) {
            glEnable(GL_BLEND);
        }
        callList(lists.dlFlutterShadow);
        glPopAttrib();
    }

    glPushMatrix();
    glRotatef(steer * 10.0f, 0.0f, 0.0f, 1.0f);
    if (christmas) {
        callList(lists.dlFlutterHolidayHat);
    }

    // Flutter only nods: half the tilt the others turn their heads by.
    glPushMatrix();
    glRotatef(static_cast<float>(monster.tilt) * 0.05f, 1.0f, 0.0f, 0.0f);
    callList(lists.dlFlutterHead);
    glPopMatrix();

    callList(lists.dlFlutterBody);
    glTranslatef(0.0f, 0.15f, 0.0f);
    glPushMatrix();
    glRotatef(flap, 0.0f, 0.0f, 1.0f);
    callList(lists.dlFlutterWingRight);
    glPopMatrix();
    glPushMatrix();
    glRotatef(-flap, 0.0f, 0.0f, 1.0f);
    callList(lists.dlFlutterWingLeft);
    glPopMatrix();

    glPopMatrix();
    glPopMatrix();
}

} // namespace stompwick
