#include "render/record.h"
#include "render/catalogue.h"

#include "game/records.h"
#include "render/palette.h"
#include "ui/font.h"
#include "ui/screens.h"

namespace stompwick {

namespace {

constexpr const char* kCredit = "by the stompwick team";

} // namespace

void drawTitle(DetailLevel detail)
{
    const DisplayListIds& lists = catalogue().lists;
    if (detail > DetailLevel::low) {
        rc::callMesh(lists.dlTitleLogo);
    } else if (detail == DetailLevel::low) {
        rc::callMesh(lists.dlTitleLogoLow);
    } else {
        // The scene is all lines at Vector; the logo keeps its solid faces.
        rc::pushAttrib(rc::kPolygonBit);
        rc::polygonMode(rc::kFill);
        rc::callMesh(lists.dlTitleLogoVector);
        rc::popAttrib();
    }

    // The credit runs across the top of the logo's letters; without the
    // depth test it stays readable in front of them.
    rc::color4fv(white);
    rc::pushAttrib(rc::kDepthBufferBit);
    rc::disable(rc::kDepthTest);
    rc::pushMatrix();
    rc::translatef(1.6f, 3.85f, 0.0f);
    rc::scalef(0.57f, 0.83f, 1.0f);
    drawText(catalogue().fontBase, kCredit);
    rc::popMatrix();

    rc::pushMatrix();
    rc::translatef(3.5f, -5.1f, 0.0f);
    rc::scalef(0.75f, 0.75f, 1.0f);
    drawText(catalogue().fontBase, "1.5beta");
    rc::popMatrix();
    rc::popAttrib();
}

void drawPressSpace()
{
    rc::color4fv(white);
    drawTextAt(-3.85f, 2.3f, "Press the spacebar to begin");
}

} // namespace stompwick
