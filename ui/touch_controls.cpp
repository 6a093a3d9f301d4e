/*
 * Draws the stick and the buttons of the touch controls from a TouchPicture, which gives their
 * places in surface pixels and says which are held. drawTouchControls converts each place to the
 * overlay plane, then builds every control from a few flat shapes: a filled disc, a rim and, on
 * the buttons, a sign. The shape helpers use whatever colour is current, so the colour has to be
 * set before each call. The render state is changed once for all of them and restored at the end.
 */
#include "ui/touch_controls.h"

#include <algorithm>
#include <cmath>

#include "game/records.h"
#include "render/palette.h"
#include "render/record.h"
#include "render/views.h"
#include "ui/font.h"

namespace stompwick {

namespace {

// Surface pixels (y down) to the overlay plane (y up), whose square's half
// side spans half the shorter side.
struct ToOverlay {
    // With a 1280x720 surface perPixel is the half side / 360: pixel (640, 360) becomes (0, 0),
    // the bottom edge y = 720 becomes minus one half side, and the right edge x = 1280 about 1.78
    // half sides, outside the square.
    float width, height, perPixel;
    float x(float px) const { return (px - 0.5f * width) * perPixel; }
    float y(float py) const { return (0.5f * height - py) * perPixel; }
    float length(float pixels) const { return pixels * perPixel; }
};

constexpr int kRimSegments = 32;

// Takes only the first three components of the palette colour; the translucency is the caller's.
void colour(const float* c, float alpha)
{
    rc::color4f(c[0], c[1], c[2], alpha);
}

void disc(float x, float y, float r)
{
    rc::begin(rc::kTriangleFan);
    rc::vertex2f(x, y);
    // Runs to kRimSegments inclusive, because a fan closes only when its first rim point is given
    // again.
    for (int i = 0; i <= kRimSegments; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / kRimSegments;
        rc::vertex2f(x + r * std::cos(a), y + r * std::sin(a));
    }
    rc::end();
}

void ring(float x, float y, float r)
{
    rc::begin(rc::kLineLoop);
    // One point fewer than the disc: a line loop joins its last point to the first by itself.
    for (int i = 0; i < kRimSegments; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / kRimSegments;
        rc::vertex2f(x + r * std::cos(a), y + r * std::sin(a));
    }
    rc::end();
}

// `pointing` is 1 for up and -1 for down. The corners lie about `r` from the centre: the tip at r,
// the base half of r on the other side.
void triangle(float x, float y, float r, float pointing)
{
    rc::begin(rc::kTriangles);
    rc::vertex2f(x, y + pointing * r);
    rc::vertex2f(x - 0.87f * r, y - pointing * 0.5f * r);
    rc::vertex2f(x + 0.87f * r, y - pointing * 0.5f * r);
    rc::end();
}

void bar(float left, float bottom, float right, float top)
{
    rc::begin(rc::kQuads);
    rc::vertex2f(left, top);
    rc::vertex2f(left, bottom);
    rc::vertex2f(right, bottom);
    rc::vertex2f(right, top);
    rc::end();
}

// The control's sign, white, within `r` of its centre.
void sign(TouchControl c, float x, float y, float r)
{
    // The signs keep to fractions of `r` below 1, so they stay inside the rim.
    switch (c) {
    case TouchControl::attack: {
        // A burst: rays out of a small disc.
        disc(x, y, 0.25f * r);
        rc::begin(rc::kLines);
        for (int i = 0; i < 8; ++i) {
            const float a = kPi * static_cast<float>(i) / 4.0f;
            rc::vertex2f(x + 0.35f * r * std::cos(a), y + 0.35f * r * std::sin(a));
            rc::vertex2f(x + 0.75f * r * std::cos(a), y + 0.75f * r * std::sin(a));
        }
        rc::end();
        break;
    }
    case TouchControl::tiltUp:
        triangle(x, y, 0.5f * r, 1.0f);
        break;
    case TouchControl::tiltDown:
        triangle(x, y, 0.5f * r, -1.0f);
        break;
    case TouchControl::pause:
        bar(x - 0.4f * r, y - 0.45f * r, x - 0.12f * r, y + 0.45f * r);
        bar(x + 0.12f * r, y - 0.45f * r, x + 0.4f * r, y + 0.45f * r);
        break;
    case TouchControl::view: {
        // An eye: its outline and the pupil.
        rc::begin(rc::kLineLoop);
        for (int i = 0; i < kRimSegments; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / kRimSegments;
            rc::vertex2f(x + 0.6f * r * std::cos(a), y + 0.3f * r * std::sin(a));
        }
        rc::end();
        disc(x, y, 0.18f * r);
        break;
    }
    // No sign: the knob marks the stick, and the caller skips it in its loop.
    case TouchControl::stick:
        break;
    }
}

} // namespace

void drawTouchControls(const TouchPicture& p)
{
    // An empty surface would make the scale below divide by zero. Returning before pushAttrib also
    // keeps the push and pop paired.
    if (!p.shown || p.width <= 0 || p.height <= 0) {
        return;
    }
    const float shorter = static_cast<float>(std::min(p.width, p.height));
    const ToOverlay to {static_cast<float>(p.width), static_cast<float>(p.height),
                        kOverlayHalfSide / (0.5f * shorter)};

    rc::pushAttrib(rc::kDepthBufferBit | rc::kColourBufferBit | rc::kPolygonBit | rc::kLineBit | rc::kEnableBit |
                   rc::kCurrentBit);
    // Without the depth test the order of drawing decides what lies on top: disc, then rim, then
    // knob or sign.
    rc::disable(rc::kDepthTest);
    rc::disable(rc::kTexture2D);
    // The downward triangle is the upward one mirrored, which reverses its winding; culling could
    // drop one of the two.
    rc::disable(rc::kCullFace);
    // Vector detail draws polygons as lines; the controls stay solid.
    rc::polygonMode(rc::kFill);
    rc::enable(rc::kBlend);
    rc::lineWidth(2.0f);

    const TouchLayout& l = p.layout;
    const bool stickHeld = p.pressed[touchControlIndex(TouchControl::stick)];
    const float sx = to.x(l.stickX), sy = to.y(l.stickY), sr = to.length(l.stickRadius);
    colour(grey30, stickHeld ? 0.45f : 0.3f);
    disc(sx, sy, sr);
    colour(white, 0.5f);
    ring(sx, sy, sr);
    colour(stickHeld ? orange : lightGrey, stickHeld ? 0.8f : 0.5f);
    // The knob has its own position, apart from the stick's centre, and 0.4 of the stick's radius.
    disc(to.x(p.knobX), to.y(p.knobY), 0.4f * sr);

    for (TouchControl c : kAllTouchControls) {
        if (c == TouchControl::stick) {
            continue;
        }
        const TouchRect& r = l.rect(c);
        const float x = to.x(0.5f * (r.left + r.right));
        const float y = to.y(0.5f * (r.top + r.bottom));
        // From the width alone: the disc spans the rectangle from side to side, whatever its
        // height.
        const float radius = to.length(0.5f * r.width());
        const bool held = p.pressed[touchControlIndex(c)];
        // The colour at rest; orange replaces it while the button is held.
        const float* face = c == TouchControl::attack ? darkRed : (c == TouchControl::view || c == TouchControl::pause ? darkGrey : navy);
        colour(held ? orange : face, held ? 0.75f : 0.4f);
        disc(x, y, radius);
        // This colour also serves the sign, which sets none itself.
        colour(white, held ? 0.9f : 0.55f);
        ring(x, y, radius);
        sign(c, x, y, radius);
    }
    rc::popAttrib();
}

} // namespace stompwick
