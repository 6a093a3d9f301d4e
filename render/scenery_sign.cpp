#include "render/scenery.h"
#include "render/textures.h"

namespace stompwick {

namespace {

constexpr int kSignWidth = 64;
constexpr int kSignHeight = 32;

// 5 x 7 glyphs, one row per byte, bit 4 the leftmost column.
struct Glyph {
    unsigned char rows[7];
};
constexpr Glyph kLetterN{{0x11, 0x19, 0x15, 0x15, 0x13, 0x11, 0x11}};
constexpr Glyph kLetterE{{0x1f, 0x10, 0x10, 0x1e, 0x10, 0x10, 0x1f}};
constexpr Glyph kLetterW{{0x11, 0x11, 0x11, 0x15, 0x15, 0x1b, 0x11}};
constexpr Glyph kLetterS{{0x0f, 0x10, 0x10, 0x0e, 0x01, 0x01, 0x1e}};

unsigned char signTexels[kSignWidth * kSignHeight];

// Writes one texel of the picture given in reading order (u to the right,
// v down). The sign's quad runs s from its right edge to its left, so the
// picture is stored mirrored to read correctly from the street.
void putTexel(int u, int v, unsigned char value)
{
    const int column = kSignWidth - 1 - u;
    const int row = kSignHeight - 1 - v;
    signTexels[row * kSignWidth + column] = value;
}

void paintSign()
{
    for (int v = 0; v < kSignHeight; ++v) {
        for (int u = 0; u < kSignWidth; ++u) {
            const bool frame = u < 2 || v < 2 || u >= kSignWidth - 2 || v >= kSignHeight - 2;
            putTexel(u, v, frame ? 255 : 40);
        }
    }
    // "NEWS" in doubled glyphs: 4 letters of 10 texels with 4 between them.
    const Glyph* word[4] = {&kLetterN, &kLetterE, &kLetterW, &kLetterS};
    const int left = (kSignWidth - (4 * 10 + 3 * 4)) / 2;
    const int top = (kSignHeight - 14) / 2;
    for (int letter = 0; letter < 4; ++letter) {
        for (int gy = 0; gy < 7; ++gy) {
            for (int gx = 0; gx < 5; ++gx) {
                if ((word[letter]->rows[gy] & (0x10 >> gx)) == 0) {
                    continue;
                }
                for (int k = 0; k < 4; ++k) {
                    putTexel(left + letter * 14 + gx * 2 + (k & 1), top + gy * 2 + (k >> 1), 255);
                }
            }
        }
    }
}

} // namespace

unsigned buildOfficeSignTexture()
{
    paintSign();
    return compileTextureList(signTexels, kSignWidth, kSignHeight, false, false);
}

} // namespace stompwick
