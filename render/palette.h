// The shared colour table. Every drawing routine takes its colours from here.
// The entries are one contiguous array in a fixed order, because some models
// take "the entry after" a named colour (pineGreen, then leafGreen).
// The table is writable: a few drawing passes adjust alphas for blending;
// resetPalette() puts every entry back to its start value.
#pragma once

namespace stompwick {

constexpr int kPaletteSize = 34;

enum PaletteEntry : int {
    kDarkGreen,
    kGroundGreen,
    kHillGreen,
    kHillSideGreen,
    kBrightGreen,
    kDarkGrey,
    kRed,
    kDarkRed,
    kPureRed,
    kBrickRed,
    kSkyBlue,
    kCyan,
    kWhite,
    kWhite40,
    kSnowWhite,
    kSnowGrey,
    kGrey,
    kDarkGrey40,
    kLightGrey,
    kGrey60,
    kGrey30,
    kGrey55,
    kBrown,
    kTan,
    kBlue,
    kDarkBlue,
    kNavy,
    kLightBlue40,
    kYellow,
    kOrange,
    kOrange2,
    kGrassGreen,
    kPineGreen,
    kLeafGreen,
};

// RGBA, in the order of PaletteEntry.
extern float palette[kPaletteSize][4];

// Restores every entry (alphas included) to its start value.
void resetPalette();

// Named views of the table. `&pineGreen + 1` is leafGreen, and so on.
// `tan` hides the function of <cmath> inside this namespace: write std::tan.
inline float (&darkGreen)[4] = palette[kDarkGreen];
inline float (&groundGreen)[4] = palette[kGroundGreen];
inline float (&hillGreen)[4] = palette[kHillGreen];
inline float (&hillSideGreen)[4] = palette[kHillSideGreen];
inline float (&brightGreen)[4] = palette[kBrightGreen];
inline float (&darkGrey)[4] = palette[kDarkGrey];
inline float (&red)[4] = palette[kRed];
inline float (&darkRed)[4] = palette[kDarkRed];
inline float (&pureRed)[4] = palette[kPureRed];
inline float (&brickRed)[4] = palette[kBrickRed];
inline float (&skyBlue)[4] = palette[kSkyBlue];
inline float (&cyan)[4] = palette[kCyan];
inline float (&white)[4] = palette[kWhite];
inline float (&white40)[4] = palette[kWhite40];
inline float (&snowWhite)[4] = palette[kSnowWhite];
inline float (&snowGrey)[4] = palette[kSnowGrey];
inline float (&grey)[4] = palette[kGrey];
inline float (&darkGrey40)[4] = palette[kDarkGrey40];
inline float (&lightGrey)[4] = palette[kLightGrey];
inline float (&grey60)[4] = palette[kGrey60];
inline float (&grey30)[4] = palette[kGrey30];
inline float (&grey55)[4] = palette[kGrey55];
inline float (&brown)[4] = palette[kBrown];
inline float (&tan)[4] = palette[kTan];
inline float (&blue)[4] = palette[kBlue];
inline float (&darkBlue)[4] = palette[kDarkBlue];
inline float (&navy)[4] = palette[kNavy];
inline float (&lightBlue40)[4] = palette[kLightBlue40];
inline float (&yellow)[4] = palette[kYellow];
inline float (&orange)[4] = palette[kOrange];
inline float (&orange2)[4] = palette[kOrange2];
inline float (&grassGreen)[4] = palette[kGrassGreen];
inline float (&pineGreen)[4] = palette[kPineGreen];
inline float (&leafGreen)[4] = palette[kLeafGreen];

} // namespace stompwick
