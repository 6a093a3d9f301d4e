#include <cctype>
#include <string>

#include "game/bindings.h"
#include "game/game_state.h"
#include "render/palette.h"
#include "render/record.h"
#include "ui/font.h"
#include "ui/overlay_parts.h"
#include "ui/screens.h"

namespace stompwick {

namespace {

constexpr float kScale = 0.6f;
constexpr float kRowStep = 0.36f;
constexpr int kRowsPerColumn = (kActionCount + 1) / 2;

// The font's widest lines would run past the panel.
std::string fitted(std::string text, std::size_t chars)
{
    if (text.size() > chars) {
        text.resize(chars);
    }
    return text;
}

} // namespace

void drawKeysHelp(const GameState& g)
{
    rc::pushAttrib(rc::kDepthBufferBit);
    rc::disable(rc::kDepthTest);
    drawPanel(1.0f, 1.0f, -1.0f, 7.1f, g.detail);
    rc::color4fv(white);
    drawTextAt(-2.4f, 3.6f, "Keys (F1 or Escape: back)");
    rc::pushMatrix();
    rc::scalef(kScale, kScale, kScale);
    for (int i = 0; i < kActionCount; ++i) {
        const Action a = static_cast<Action>(i);
        const float x = (i < kRowsPerColumn ? -8.0f : 0.4f);
        const float y = (2.9f - static_cast<float>(i % kRowsPerColumn) * kRowStep) / kScale;
        rc::color4fv(i % 2 == 0 ? white : yellow);
        drawTextAt(x, y, fitted(actionInfo(a).label, 19).c_str());
        drawTextAt(x + 5.3f, y, fitted(g.bindings.keyNames(a), 10).c_str());
    }
    rc::popMatrix();
    rc::popAttrib();
}

} // namespace stompwick
