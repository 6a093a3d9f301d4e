#include <algorithm>
#include <string>
#include <vector>

#include "game/bindings.h"
#include "game/records.h"
#include "game/keys.h"
#include "render/palette.h"
#include "render/record.h"
#include "ui/font.h"
#include "ui/overlay_parts.h"
#include "ui/screens.h"

namespace stompwick {

namespace {

// In the text's plane. The panel at z = 7.1 reaches 1.08 across there,
// 5.1 at the text: it stays inside the overlay space even in a square
// window (5.2 across at the text). The table is two columns of actions,
// each a label and then its keys; keys are drawn narrower only where all
// of them would not fit.
constexpr float kPanelHalfWidth = 1.08f;
constexpr float kTableHalfWidth = 4.95f;
constexpr float kScale = 0.5f;
constexpr float kGap = 0.25f;       // between a label and its keys
constexpr float kColumnGap = 0.5f;  // between the columns
constexpr float kRowStep = 0.42f;
constexpr float kTopRow = 2.9f;
constexpr int kRowsPerColumn = (kActionCount + 1) / 2;
// Text narrower than this share of its width is hard to read: a row of
// more keys than that shows the first ones and says that more follow.
constexpr float kNarrowest = 0.5f;

float advance(const std::string& text)
{
    return textAdvance(text.c_str()) * kScale;
}

} // namespace

std::string keysHelpKeys(const Bindings& bindings, Action a, float room)
{
    std::vector<std::string> names;
    for (int k : bindings.keys(a)) {
        if (std::string name = keyLabel(k); !name.empty()) {
            names.push_back(name);
        }
    }
    // "-" would read as the Minus key.
    if (names.empty()) {
        return "none";
    }
    std::string text;
    for (std::size_t shown = names.size(); shown > 0; --shown) {
        text.clear();
        for (std::size_t i = 0; i < shown; ++i) {
            text += (i > 0 ? " " : "") + names[i];
        }
        if (shown < names.size()) {
            text += " ...";
        }
        if (advance(text) * kNarrowest <= room) {
            break;
        }
    }
    return text;
}

std::vector<KeysHelpText> keysHelpLayout(const Bindings& bindings)
{
    const auto column = [](int i) { return i < kRowsPerColumn ? 0 : 1; };
    const auto rowY = [](int i) { return kTopRow - static_cast<float>(i % kRowsPerColumn) * kRowStep; };
    // The labels as they are; the keys share what is left, each column at
    // least half of it, and as much more as the other does not need.
    float labelWidth[2] = {0.0f, 0.0f};
    float keysWidth[2] = {0.0f, 0.0f};
    for (int i = 0; i < kActionCount; ++i) {
        const Action a = static_cast<Action>(i);
        labelWidth[column(i)] = std::max(labelWidth[column(i)], advance(actionInfo(a).label));
        keysWidth[column(i)] = std::max(keysWidth[column(i)], advance(keysHelpKeys(bindings, a, 1e9f)));
    }
    const float free = 2.0f * kTableHalfWidth - labelWidth[0] - labelWidth[1] - 2.0f * kGap - kColumnGap;
    float room[2];
    for (int c : {0, 1}) {
        room[c] = std::min(keysWidth[c], std::max(0.5f * free, free - keysWidth[1 - c]));
    }
    const float width0 = labelWidth[0] + kGap + room[0];
    const float table = width0 + kColumnGap + labelWidth[1] + kGap + room[1];
    const float start[2] = {-0.5f * table, -0.5f * table + width0 + kColumnGap};

    std::vector<KeysHelpText> texts;
    for (int i = 0; i < kActionCount; ++i) {
        const Action a = static_cast<Action>(i);
        const int c = column(i);
        const char* label = actionInfo(a).label;
        const std::string keys = keysHelpKeys(bindings, a, room[c]);
        texts.push_back({label, start[c], rowY(i), advance(label)});
        texts.push_back({keys, start[c] + labelWidth[c] + kGap, rowY(i), std::min(advance(keys), room[c])});
    }
    return texts;
}

void drawKeysHelp(const Bindings& bindings, DetailLevel detail)
{
    rc::pushAttrib(rc::kDepthBufferBit);
    rc::disable(rc::kDepthTest);
    drawPanel(kPanelHalfWidth, 1.0f, -1.0f, 7.1f, detail);
    rc::color4fv(white);
    drawTextAt(-2.4f, 3.6f, "Keys (F1 or Escape: back)");
    const std::vector<KeysHelpText> texts = keysHelpLayout(bindings);
    for (std::size_t t = 0; t < texts.size(); ++t) {
        const KeysHelpText& text = texts[t];
        const float full = textAdvance(text.text.c_str());
        if (full <= 0.0f) {
            continue;
        }
        // Rows alternate in colour, so that a label leads the eye to its keys.
        rc::color4fv((t / 2) % 2 == 0 ? white : yellow);
        rc::pushMatrix();
        rc::translatef(text.x, text.y, 0.0f);
        rc::scalef(text.width / full, kScale, kScale);
        drawTextAt(0.0f, 0.0f, text.text.c_str());
        rc::popMatrix();
    }
    rc::popAttrib();
}

} // namespace stompwick
