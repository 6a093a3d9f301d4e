/*
 * Draws a menu page that was laid out elsewhere: an optional panel, then the item boxes with their
 * sliders, then the texts. The depth test is off throughout, so this order alone decides what
 * covers what. Positions come from the page, and only colours and the panel's size are chosen
 * here.
 */
#include "ui/menu_screens.h"

#include "game/records.h"
#include "render/catalogue.h"
#include "render/palette.h"
#include "render/record.h"
#include "ui/font.h"
#include "ui/overlay_parts.h"

namespace stompwick {

static_assert(kMenuFontUnit == kFontUnit, "the game lays out text in the font's units");

namespace {

// The panel at z = 7.1, 1.9 in front of the text at 9, covers the page's
// area (over the square 1.08 across, as the F1 panel's does).
constexpr float kPanelZ = 7.1f;
constexpr float kPanelHalfWidth = 1.08f;
constexpr float kPanelHalfHeight = 1.04f;
// Scales a length in the text's plane to the panel's, which is 1.9 from the camera instead of 9.
// The other way, 1.08 at the panel covers about 5.1 at the text.
constexpr float kPanelPerText = 1.9f / 9.0f;

// Uses the current colour, so set it before each call.
void fill(const MenuBox& b)
{
    rc::begin(rc::kQuads);
    rc::vertex3f(b.left, b.bottom, 0.0f);
    rc::vertex3f(b.right, b.bottom, 0.0f);
    rc::vertex3f(b.right, b.top, 0.0f);
    rc::vertex3f(b.left, b.top, 0.0f);
    rc::end();
}

const float* toneColour(MenuTone tone)
{
    switch (tone) {
    case MenuTone::heading:
        return yellow;
    case MenuTone::focused:
        return yellow;
    case MenuTone::warning:
        return orange;
    case MenuTone::hint:
    case MenuTone::plain:
        break;
    }
    return white;
}

// Ten steps across the track, lit up to the level, with a gap between.
void drawSlider(const MenuItem& it)
{
    // A level of 3 lights steps 0 to 2; 0 lights none, and 10 or more lights them all.
    const float step = (it.track.right - it.track.left) / 10.0f;
    for (int i = 0; i < 10; ++i) {
        const float left = it.track.left + step * static_cast<float>(i);
        rc::color4fv(i < it.level ? brightGreen : grey30);
        // Cutting 0.15 of a step from each side leaves 0.3 of a step between neighbours.
        fill({left + 0.15f * step, it.track.bottom, left + 0.85f * step, it.track.top});
    }
}

} // namespace

void drawMenuPage(const MenuPage& page, DetailLevel detail, bool backdrop)
{
    rc::pushAttrib(rc::kDepthBufferBit);
    rc::disable(rc::kDepthTest);
    if (backdrop) {
        // A page taller than the usual area gets a panel fitted to it: a top of 6 becomes 6 * 1.9
        // / 9, about 1.27.
        if (page.area.top > kMenuAreaHalfHeight) {
            drawPanel(kPanelHalfWidth, page.area.top * kPanelPerText, page.area.bottom * kPanelPerText, kPanelZ,
                      detail);
        } else {
            drawPanel(kPanelHalfWidth, kPanelHalfHeight, -kPanelHalfHeight, kPanelZ, detail);
        }
    }
    for (std::size_t i = 0; i < page.items.size(); ++i) {
        const MenuItem& it = page.items[i];
        if (!it.shown) {
            continue;
        }
        // The focus is an index into all items, hidden ones included, so skipping an item must not
        // shift the count.
        const bool focused = static_cast<int>(i) == page.focus;
        rc::color4fv(focused ? darkRed : (backdrop ? darkGrey : navy));
        fill(it.box);
        // A negative level means the item has no slider.
        if (it.level >= 0) {
            drawSlider(it);
        }
    }
    for (const MenuText& t : page.texts) {
        rc::color4fv(toneColour(t.tone));
        rc::pushMatrix();
        rc::translatef(t.x, t.y, 0.0f);
        // Scaling after the move keeps the text's position unscaled.
        rc::scalef(t.scale, t.scale, t.scale);
        drawText(catalogue().fontBase, t.text.c_str());
        rc::popMatrix();
    }
    rc::popAttrib();
}

} // namespace stompwick
