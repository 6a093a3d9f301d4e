#include <GL/gl.h>

#include "game/game_state.h"
#include "render/palette.h"
#include "ui/font.h"
#include "ui/screens.h"

namespace stompwick {

namespace {

constexpr const char* kCredit = "by the stompwick team";

} // namespace

void drawTitle(int detail)
{
    const DisplayListIds& lists = gameState().lists;
    if (detail > kDetailLow) {
        glCallList(lists.dlTitleLogo);
    } else if (detail == kDetailLow) {
        glCallList(lists.dlTitleLogoLow);
    } else {
        // The scene is all lines at Vector; the logo keeps its solid faces.
        glPushAttrib(GL_POLYGON_BIT);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glCallList(lists.dlTitleLogoVector);
        glPopAttrib();
    }

    // The credit runs across the top of the logo's letters; without the
    // depth test it stays readable in front of them.
    glColor4fv(white);
    glPushAttrib(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glPushMatrix();
    glTranslatef(1.6f, 3.85f, 0.0f);
    glScalef(0.57f, 0.83f, 1.0f);
    drawText(gameState().fontBase, kCredit);
    glPopMatrix();

    glPushMatrix();
    glTranslatef(3.5f, -5.1f, 0.0f);
    glScalef(0.75f, 0.75f, 1.0f);
    drawText(gameState().fontBase, "1.5beta");
    glPopMatrix();
    glPopAttrib();
}

void drawPressSpace()
{
    glColor4fv(white);
    drawTextAt(-3.85f, 2.3f, "Press the spacebar to begin");
}

} // namespace stompwick
