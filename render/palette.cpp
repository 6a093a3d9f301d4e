#include "render/palette.h"

#include <cstring>

namespace stompwick {

// Written once, used for both the live table (constant-initialised, so it is
// filled before any other static code can read it) and the reset copy.
#define STOMPWICK_PALETTE_START \
    {0.0f, 0.34f, 0.0f, 0.0f}, /* darkGreen */ \
    {0.21f, 0.49f, 0.0f, 0.0f}, /* groundGreen */ \
    {0.25f, 0.6f, 0.0f, 0.0f}, /* hillGreen */ \
    {0.1f, 0.25f, 0.0f, 0.0f}, /* hillSideGreen */ \
    {0.0f, 0.9f, 0.1f, 0.0f}, /* brightGreen */ \
    {0.2f, 0.2f, 0.2f, 0.95f}, /* darkGrey */ \
    {0.98f, 0.17f, 0.0f, 0.7f}, /* red */ \
    {0.49f, 0.085f, 0.0f, 0.7f}, /* darkRed */ \
    {1.0f, 0.0f, 0.0f, 0.0f}, /* pureRed */ \
    {0.5f, 0.08f, 0.0f, 0.7f}, /* brickRed */ \
    {0.3f, 0.7f, 1.0f, 0.75f}, /* skyBlue */ \
    {0.0f, 1.0f, 1.0f, 0.75f}, /* cyan */ \
    {1.0f, 1.0f, 1.0f, 0.2f}, /* white */ \
    {1.0f, 1.0f, 1.0f, 0.4f}, /* white40 */ \
    {0.8f, 0.8f, 0.9f, 0.4f}, /* snowWhite */ \
    {0.7f, 0.7f, 0.8f, 0.4f}, /* snowGrey */ \
    {0.5f, 0.5f, 0.5f, 0.8f}, /* grey */ \
    {0.25f, 0.25f, 0.25f, 0.4f}, /* darkGrey40 */ \
    {0.7f, 0.7f, 0.7f, 0.0f}, /* lightGrey */ \
    {0.6f, 0.6f, 0.6f, 0.0f}, /* grey60 */ \
    {0.3f, 0.3f, 0.3f, 0.0f}, /* grey30 */ \
    {0.55f, 0.55f, 0.55f, 0.0f}, /* grey55 */ \
    {0.75f, 0.33f, 0.0f, 0.8f}, /* brown */ \
    {0.75f, 0.75f, 0.5f, 0.7f}, /* tan */ \
    {0.0f, 0.0f, 1.0f, 0.6f}, /* blue */ \
    {0.0f, 0.0f, 0.7f, 0.0f}, /* darkBlue */ \
    {0.0f, 0.25f, 0.5f, 0.0f}, /* navy */ \
    {0.3f, 0.3f, 1.0f, 0.4f}, /* lightBlue40 */ \
    {1.0f, 1.0f, 0.0f, 0.0f}, /* yellow */ \
    {1.0f, 0.7f, 0.0f, 0.0f}, /* orange */ \
    {1.0f, 0.7f, 0.0f, 0.0f}, /* orange2 */ \
    {0.21f, 0.49f, 0.0f, 0.0f}, /* grassGreen */ \
    {0.03f, 0.34f, 0.025f, 0.0f}, /* pineGreen */ \
    {0.05f, 0.4f, 0.025f, 0.0f}, /* leafGreen */ \


namespace {
constexpr float kStartPalette[kPaletteSize][4] = {STOMPWICK_PALETTE_START};
} // namespace

float palette[kPaletteSize][4] = {STOMPWICK_PALETTE_START};

#undef STOMPWICK_PALETTE_START

void resetPalette()
{
    std::memcpy(palette, kStartPalette, sizeof(palette));
}

} // namespace stompwick
