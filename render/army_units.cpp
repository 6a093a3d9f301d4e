// The individual vehicle models. The small ones are meshes placed
// and animated here; MechaG, the hunter and the hero are drawn box by box so
// that each box can be battered on its own as their hit points run down.
#include "render/record.h"
#include "render/catalogue.h"

#include <algorithm>
#include <cmath>

#include "game/records.h"
#include "render/army.h"
#include "render/palette.h"
#include "render/primitives.h"

namespace stompwick {

namespace {

const DisplayListIds& lists()
{
    return catalogue().lists;
}

// A box that stays whole while the hit points are above its limit. A limit
// that is `inclusive` dents the box at the limit itself, the others only
// below it.
struct BatteredBox {
    float x, y, z;
    float sx, sy, sz;
    int colour;  // palette entry, or a slot of the hero's own colours
    int variant;
    int limit;
    bool inclusive;
};

bool isDented(const BatteredBox& b, int hitPoints)
{
    return b.inclusive ? hitPoints <= b.limit : hitPoints < b.limit;
}

void drawBattered(const BatteredBox& b, int hitPoints, const float* colour)
{
    if (isDented(b, hitPoints)) {
        drawDentedBox(b.variant, colour, b.x, b.y, b.z, b.sx, b.sy, b.sz);
    } else {
        drawShadedBox(b.x, b.y, b.z, b.sx, b.sy, b.sz, colour);
    }
}

void drawBatteredPalette(const BatteredBox& b, int hitPoints)
{
    drawBattered(b, hitPoints, palette[b.colour]);
}

constexpr bool kAtOrBelow = true;
constexpr bool kBelow = false;

// ------------------------------------------------------------ hunter

const BatteredBox kHunterHull[] = {
    {-0.15f, -0.05f, -0.2f, 0.07f, 0.07f, 0.1f, kBlue, 0, 16, kAtOrBelow},   // pod -x
    {0.15f, -0.05f, -0.2f, 0.07f, 0.07f, 0.1f, kBlue, 1, 13, kBelow},        // pod +x
    {0.0f, -0.05f, 0.1f, 0.2f, 0.05f, 0.1f, kGrey, 0, 9, kBelow},            // front hull
    {0.0f, -0.05f, -0.2f, 0.1f, 0.05f, 0.2f, kGrey, 1, 5, kBelow},           // rear hull
};

// ------------------------------------------------------------ MechaG

const BatteredBox kMechaGLimbs[] = {
    {0.2f, -0.3f, 0.0f, 0.05f, 0.05f, 0.15f, kBlue, 1, 48, kAtOrBelow},      // arm +x
    {-0.2f, -0.3f, 0.0f, 0.05f, 0.05f, 0.15f, kBlue, 0, 46, kBelow},         // arm -x
    {0.2f, -0.8f, 0.0f, 0.12f, 0.2f, 0.1f, kLightGrey, 0, 44, kBelow},       // leg +x
    {0.2f, -0.94f, 0.1f, 0.1f, 0.06f, 0.15f, kWhite, 1, 40, kAtOrBelow},     // foot +x
    {-0.2f, -0.8f, 0.0f, 0.12f, 0.2f, 0.1f, kLightGrey, 1, 39, kBelow},      // leg -x
    {-0.2f, -0.94f, 0.1f, 0.1f, 0.06f, 0.15f, kWhite, 0, 36, kBelow},        // foot -x
    {0.0f, -0.8f, -0.2f, 0.1f, 0.15f, 0.2f, kWhite, 0, 30, kAtOrBelow},      // tail
    {0.0f, -0.9f, -0.4f, 0.08f, 0.1f, 0.2f, kLightGrey, 1, 30, kAtOrBelow},  // tail tip
};

// The back of the head (never dented) is drawn between the head and the
// head block; the eye's x sweeps and is filled in per frame.
const BatteredBox kMechaGHead = {0.0f, 0.15f, 0.0f, 0.25f, 0.15f, 0.12f, kWhite, 0, 27, kBelow};
const BatteredBox kMechaGUpper[] = {
    {0.0f, 0.15f, -0.24f, 0.13f, 0.08f, 0.1f, kLightGrey, 1, 23, kBelow},    // head block
    {0.0f, 0.2f, 0.1f, 0.15f, 0.06f, 0.05f, kDarkGrey, 1, 19, kBelow},       // visor
    {0.0f, 0.2f, 0.14f, 0.04f, 0.04f, 0.04f, kRed, 0, 15, kBelow},           // eye
    {0.0f, -0.1f, 0.0f, 0.1f, 0.2f, 0.1f, kLightGrey, 0, 10, kAtOrBelow},    // neck
    {0.0f, -0.5f, 0.2f, 0.1f, 0.15f, 0.05f, kGrey, 1, 6, kBelow},            // chest plate
    {0.0f, -0.5f, 0.0f, 0.2f, 0.3f, 0.2f, kWhite, 0, 0, kAtOrBelow},         // body
};
constexpr int kMechaGEye = 2;

// ------------------------------------------------------------ hero

enum HeroColour : int { kSkin, kEyes, kSuit, kTrim, kHair, kHeroColourCount };

const BatteredBox kHeroHead[] = {
    {0.06f, 0.25f, 0.075f, 0.03f, 0.015f, 0.035f, kEyes, 1, 9, kBelow},      // eye +x
    {-0.06f, 0.25f, 0.075f, 0.03f, 0.015f, 0.035f, kEyes, 0, 6, kBelow},     // eye -x
    {0.0f, 0.16f, 0.075f, 0.03f, 0.014f, 0.035f, kSkin, 1, 4, kBelow},       // mouth
};
const BatteredBox kHeroBody[] = {
    {0.0f, 0.075f, 0.0f, 0.025f, 0.025f, 0.025f, kTrim, 1, 10, kAtOrBelow},  // neck
    {0.0f, -0.05f, 0.0f, 0.075f, 0.1f, 0.055f, kSuit, 0, 16, kBelow},        // chest
    {0.0f, -0.25f, 0.0f, 0.075f, 0.1f, 0.055f, kTrim, 0, 20, kAtOrBelow},    // hips
    {0.0f, 0.01f, 0.055f, 0.02f, 0.05f, 0.01f, kTrim, 1, 26, kBelow},        // emblem
    {0.075f, 0.0f, 0.0f, 0.075f, 0.051f, 0.05f, kTrim, 0, 30, kAtOrBelow},   // shoulder +x
    {-0.075f, 0.0f, 0.0f, 0.075f, 0.051f, 0.05f, kTrim, 1, 36, kBelow},      // shoulder -x
};
const BatteredBox kHeroUpperArmRight = {0.13f, -0.125f, 0.0f, 0.025f, 0.125f, 0.025f, kSuit, 1, 40, kAtOrBelow};
const BatteredBox kHeroForearmRight[] = {
    {0.0f, -0.09f, 0.0f, 0.024f, 0.11f, 0.024f, kTrim, 0, 46, kBelow},       // forearm +x
    {0.0f, -0.19f, 0.0f, 0.03f, 0.03f, 0.028f, kSuit, 1, 50, kAtOrBelow},    // hand +x
};
const BatteredBox kHeroUpperArmLeft = {-0.13f, -0.125f, 0.0f, 0.025f, 0.125f, 0.025f, kSuit, 0, 56, kBelow};
const BatteredBox kHeroForearmLeft[] = {
    {0.0f, -0.09f, 0.0f, 0.024f, 0.11f, 0.024f, kTrim, 0, 60, kAtOrBelow},   // forearm -x
    {0.0f, -0.19f, 0.0f, 0.03f, 0.03f, 0.028f, kSuit, 1, 66, kBelow},        // hand -x
};
const BatteredBox kHeroLegRight[] = {
    {0.0f, -0.12f, 0.0f, 0.035f, 0.13f, 0.03f, kTrim, 0, 70, kAtOrBelow},    // thigh +x
    {0.0f, -0.35f, 0.0f, 0.024f, 0.2f, 0.029f, kSuit, 1, 76, kBelow},        // shin +x
    {0.0f, -0.59f, 0.025f, 0.026f, 0.04f, 0.075f, kTrim, 0, 80, kAtOrBelow}, // foot +x
};
const BatteredBox kHeroLegLeft[] = {
    {0.0f, -0.12f, 0.0f, 0.035f, 0.13f, 0.03f, kTrim, 1, 86, kBelow},        // thigh -x
    {0.0f, -0.35f, 0.0f, 0.024f, 0.2f, 0.029f, kSuit, 0, 90, kAtOrBelow},    // shin -x
    {0.0f, -0.59f, 0.025f, 0.026f, 0.04f, 0.075f, kTrim, 1, 96, kBelow},     // foot -x
};

// A dead hero bleaches towards white with the age of its wreck.
void fadedColour(const float* base, int wreckAge, float* out)
{
    const float lift = 0.075f * static_cast<float>(wreckAge);
    for (int k = 0; k < 3; ++k) {
        out[k] = std::min(1.0f, base[k] + lift);
    }
    out[3] = 1.0f;
}

template <int N>
void drawHeroParts(const BatteredBox (&parts)[N], int hitPoints, const float (&colours)[kHeroColourCount][4])
{
    for (const BatteredBox& b : parts) {
        drawBattered(b, hitPoints, colours[b.colour]);
    }
}

// Degrees the hero's arms are raised: up to the horizontal over the first
// ten frames of a burst, held, and back down over its last ones.
int heroArmAngle(int firing)
{
    if (firing > 30) {
        return 360 - 9 * firing;
    }
    if (firing <= 10) {
        return 9 * firing;
    }
    return 90;
}

// The legs' swing in tenths of a degree, from the step counter.
int heroLegSwing(int steps)
{
    int phase = (steps * 100) % 2400;
    phase += phase >= 1200 ? 900 : 300;
    return static_cast<int>(std::cos(static_cast<float>(phase) * kTenthDegree) * 57.29577951f * 2.5f);
}

} // namespace

void drawHelo(int rotorAngle, int slag)
{
    const DisplayListIds& l = lists();
    const rc::ShadeModel shadeModel = rc::currentShadeModel();
    rc::shadeModel(rc::kFlat);
    rc::callMesh(slag ? l.dlHeloBodySlag : l.dlHeloBody);
    rc::shadeModel(shadeModel);

    rc::pushMatrix();
    rc::rotatef(static_cast<float>(-rotorAngle), 0, 1, 0);
    rc::callMesh(l.dlHeloRotor);
    rc::popMatrix();

    rc::pushMatrix();
    rc::translatef(0.04f, 0.0f, 0.375f);
    rc::rotatef(static_cast<float>(-rotorAngle), 1, 0, 0);
    rc::callMesh(l.dlHeloTailRotor);
    rc::popMatrix();
}

void drawBomber(int propellerAngle)
{
    const DisplayListIds& l = lists();
    rc::callMesh(l.dlBomberBody);
    for (float side : {-0.09f, 0.09f}) {
        rc::pushMatrix();
        rc::translatef(side, -0.014f, -0.07f);
        rc::rotatef(-10.0f * static_cast<float>(propellerAngle), 0, 0, 1);
        rc::callMesh(l.dlBomberPropeller);
        rc::popMatrix();
    }
}

void drawFighter()
{
    rc::callMesh(lists().dlFighter);
}

void drawHunter(int hitPoints)
{
    for (const BatteredBox& b : kHunterHull) {
        drawBatteredPalette(b, hitPoints);
    }
    makeitPyr(3, hitPoints > 0 ? lightGrey : grey, 0.0f, 0.05f, 0.1f, 0.2f, 0.05f, 0.1f);
    constexpr float kFeet[4][2] = {{0.05f, 0.15f}, {-0.05f, 0.15f}, {0.05f, -0.35f}, {-0.05f, -0.35f}};
    for (const auto& foot : kFeet) {
        drawShadedBox(foot[0], -0.1f, foot[1], 0.02f, 0.01f, 0.02f, white);
    }
}

void drawMechaG(int hitPoints, int gameFrame, DetailLevel detail)
{
    const bool shadows = detail == DetailLevel::medium || detail == DetailLevel::high;
    for (const BatteredBox& b : kMechaGLimbs) {
        drawBatteredPalette(b, hitPoints);
    }
    rc::color4fv(darkGrey);
    if (shadows) {
        drawShadow(0.0f, -0.2f, 0.1f, 0.2f);
        drawShadow(0.0f, -0.4f, 0.08f, 0.2f);
    }

    drawBatteredPalette(kMechaGHead, hitPoints);
    makeitPyr(2, white, 0.0f, 0.15f, -0.24f, 0.25f, 0.15f, 0.12f);
    for (int i = 0; i < static_cast<int>(std::size(kMechaGUpper)); ++i) {
        BatteredBox b = kMechaGUpper[i];
        if (i == kMechaGEye) {
            // Once across the visor and back every 20 frames.
            b.x = 0.14f * std::sin(static_cast<float>(gameFrame % 20) * 0.314f);
        }
        drawBatteredPalette(b, hitPoints);
    }

    rc::color4fv(darkGrey);
    if (shadows) {
        drawShadow(0.0f, 0.0f, 0.2f, 0.2f);
    }
}

void drawHero(int variant, int hitPoints, int steps, int firing, int wreckAge, DetailLevel detail)
{
    float colours[kHeroColourCount][4];
    fadedColour(lightGrey, wreckAge, colours[kSkin]);
    fadedColour(darkGrey, wreckAge, colours[kEyes]);
    fadedColour(variant == 0 ? navy : white, wreckAge, colours[kSuit]);
    fadedColour(variant == 0 ? white : red, wreckAge, colours[kTrim]);
    fadedColour(variant == 0 ? navy : brickRed, wreckAge, colours[kHair]);

    // Head, squeezed to a narrow oval.
    const int resolution = detail == DetailLevel::high ? 4 : 3;
    rc::pushMatrix();
    rc::scalef(0.55f, 1.0f, 0.55f);
    rc::color4fv(colours[kSkin]);
    const float face[4] = {0.0f, 0.21f, 0.0f, 0.12f};
    drawSphere(face, resolution);
    drawHeroParts(kHeroHead, hitPoints, colours);
    rc::color4fv(colours[kHair]);
    const float hair[4] = {0.0f, 0.21f, -0.01f, 0.12f};
    drawSphere(hair, resolution);
    rc::popMatrix();

    drawHeroParts(kHeroBody, hitPoints, colours);

    const int arm = heroArmAngle(firing);
    const float armDegrees = static_cast<float>(arm);
    // Variant 1 raises its left arm half as far, in whole tenths.
    const float halfArmDegrees = static_cast<float>((arm * 10) / 2) * 0.1f;

    // Right arm: variant 0 throws its punch with it; variant 1 lets it hang.
    rc::pushMatrix();
    if (variant == 0) {
        rc::rotatef(-armDegrees, 1, 0, 0);
    }
    drawBattered(kHeroUpperArmRight, hitPoints, colours[kHeroUpperArmRight.colour]);
    rc::pushMatrix();
    rc::translatef(0.13f, -0.25f, 0.0f);
    drawHeroParts(kHeroForearmRight, hitPoints, colours);
    rc::popMatrix();
    rc::popMatrix();

    // Left arm: variant 1 swings the forearm out sideways to throw its beam.
    rc::pushMatrix();
    rc::rotatef(variant == 0 ? -armDegrees : -halfArmDegrees, 1, 0, 0);
    drawBattered(kHeroUpperArmLeft, hitPoints, colours[kHeroUpperArmLeft.colour]);
    rc::pushMatrix();
    rc::translatef(-0.13f, -0.25f, 0.0f);
    if (variant != 0) {
        rc::rotatef(armDegrees, 0, 0, 1);
    }
    drawHeroParts(kHeroForearmLeft, hitPoints, colours);
    rc::popMatrix();
    rc::popMatrix();

    const float swing = static_cast<float>(heroLegSwing(steps)) * 0.1f;
    rc::pushMatrix();
    rc::translatef(0.04f, -0.35f, 0.0f);
    rc::rotatef(swing, 1, 0, 0);
    drawHeroParts(kHeroLegRight, hitPoints, colours);
    rc::popMatrix();

    rc::pushMatrix();
    rc::translatef(-0.04f, -0.35f, 0.0f);
    rc::rotatef(-swing, 1, 0, 0);
    drawHeroParts(kHeroLegLeft, hitPoints, colours);
    rc::popMatrix();
}

} // namespace stompwick
