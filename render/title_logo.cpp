/*
 * Builds the title word from boxes and draws it. Letters are tables of strokes; logoBoxes turns
 * them once into boxes in world units, and both drawTitleLogo and titleLogoBoxes read that one
 * array. The array's size is counted from the same tables at compile time, so a changed letter
 * needs no other number adjusted.
 */
#include "render/title_logo.h"

#include <array>
#include <cstddef>

#include "render/primitives.h"

namespace stompwick {

namespace {

// Letters are 0.7 wide and 1.2 tall on a pitch of 0.875, strokes 0.2 thick.
constexpr float kPitch = 0.875f;
// Height of the letters' centre line.
constexpr float kMiddleY = 3.5f;
constexpr float kHalfDepth = 0.2f;

// One stroke of a letter, relative to the letter's centre.
struct Stroke {
    // Centre and half sizes: kTopBar covers y from 0.4 to 0.6 over the full width of 0.7.
    float x, y, sx, sy;
};

constexpr Stroke kTopBar{0.0f, 0.5f, 0.35f, 0.1f};
constexpr Stroke kMiddleBar{0.0f, 0.0f, 0.35f, 0.1f};
constexpr Stroke kBottomBar{0.0f, -0.5f, 0.35f, 0.1f};
constexpr Stroke kLeftStem{-0.25f, 0.0f, 0.1f, 0.6f};

// The count has to match the strokes listed, at most 5; entries past it are zero and would
// otherwise become boxes without size.
struct Glyph {
    int count;
    Stroke strokes[5];
};

constexpr Glyph kLetterS{5,
                         {kTopBar, {-0.25f, 0.25f, 0.1f, 0.25f}, kMiddleBar,
                          {0.25f, -0.25f, 0.1f, 0.25f}, kBottomBar}};
// The stem reaches from -0.6 to 0.4 and so meets the underside of the bar.
constexpr Glyph kLetterT{2, {kTopBar, {0.0f, -0.1f, 0.1f, 0.5f}}};
constexpr Glyph kLetterO{4,
                         {kTopBar, {-0.25f, 0.0f, 0.1f, 0.4f}, {0.25f, 0.0f, 0.1f, 0.4f},
                          kBottomBar}};
constexpr Glyph kLetterM{4,
                         {kTopBar, {-0.25f, -0.1f, 0.1f, 0.5f}, {0.0f, 0.15f, 0.1f, 0.25f},
                          {0.25f, -0.1f, 0.1f, 0.5f}}};
// The bars of the bowl start at x = -0.15, the right edge of the stem.
constexpr Glyph kLetterP{4,
                         {kLeftStem, {0.1f, 0.5f, 0.25f, 0.1f}, {0.25f, 0.25f, 0.1f, 0.25f},
                          {0.1f, 0.0f, 0.25f, 0.1f}}};
// The M turned upside down: the same strokes with y negated.
constexpr Glyph kLetterW{4,
                         {{-0.25f, 0.1f, 0.1f, 0.5f}, {0.0f, -0.15f, 0.1f, 0.25f},
                          {0.25f, 0.1f, 0.1f, 0.5f}, kBottomBar}};
constexpr Glyph kLetterI{1, {{0.0f, 0.0f, 0.1f, 0.6f}}};
constexpr Glyph kLetterC{3, {kTopBar, {-0.25f, 0.0f, 0.1f, 0.4f}, kBottomBar}};
constexpr Glyph kLetterK{4,
                         {kLeftStem, {0.0f, 0.0f, 0.2f, 0.1f}, {0.25f, 0.35f, 0.1f, 0.25f},
                          {0.25f, -0.35f, 0.1f, 0.25f}}};

constexpr std::array<const Glyph*, 9> kWord = {&kLetterS, &kLetterT, &kLetterO, &kLetterM, &kLetterP,
                                               &kLetterW, &kLetterI, &kLetterC, &kLetterK};

// Adds up to 31 for the present word.
constexpr int countBoxes()
{
    int n = 0;
    for (const Glyph* g : kWord) {
        n += g->count;
    }
    return n;
}

constexpr int kBoxCount = countBoxes();

// Boxes in world units, laid out once.
const std::array<LogoBox, kBoxCount>& logoBoxes()
{
    // Built on the first call and kept until the program ends, so pointers into it stay valid.
    static const std::array<LogoBox, kBoxCount> boxes = [] {
        std::array<LogoBox, kBoxCount> out{};
        std::size_t k = 0;
        for (std::size_t letter = 0; letter < kWord.size(); ++letter) {
            // The 4 is the index of the middle one of nine letters, which puts P at x = 0 and S at
            // -3.5. A word of another length needs another middle.
            const float centreX = (static_cast<float>(letter) - 4.0f) * kPitch;
            const Glyph& g = *kWord[letter];
            for (int s = 0; s < g.count; ++s) {
                out[k++] = {centreX + g.strokes[s].x, kMiddleY + g.strokes[s].y, g.strokes[s].sx,
                            g.strokes[s].sy};
            }
        }
        return out;
    }();
    return boxes;
}

} // namespace

// Hands out a pointer to the shared array, which the caller must not free, and returns the number
// of boxes.
int titleLogoBoxes(const LogoBox** boxes)
{
    *boxes = logoBoxes().data();
    return kBoxCount;
}

void drawTitleLogo(int mode)
{
    for (const LogoBox& b : logoBoxes()) {
        // Each box shows the side that looks towards the middle of the word.
        const int withRight = b.x < 0.0f ? 1 : 0;
        // The opposite of withRight, so a box gets one side. The choice is made per box, not per
        // letter: the stem of the P, at -0.25, shows its right side and the rest of the letter its
        // left.
        const int withLeft = b.x < 0.0f ? 0 : 1;
        drawMarkedBox(b.x, b.y, 0.0f, b.sx, b.sy, kHalfDepth, mode, withLeft, withRight);
    }
}

} // namespace stompwick
