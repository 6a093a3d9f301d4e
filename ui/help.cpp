#include "render/record.h"
#include "render/catalogue.h"

#include "game/game_state.h"
#include "render/palette.h"
#include "ui/font.h"
#include "ui/screens.h"

namespace stompwick {

namespace {

// A key and its label share one matrix: the label follows the key's pen.
void drawKeyRow(float x, float y, const char* key, const char* label)
{
    rc::pushMatrix();
    rc::translatef(x, y, 0.0f);
    drawText(catalogue().fontBase, key);
    rc::translatef(0.2f, 0.0f, 0.0f);
    drawText(catalogue().fontBase, label);
    rc::popMatrix();
}

const char* detailState(int detail)
{
    switch (detail) {
    case kDetailVector:
        return " (VEC)";
    case kDetailLow:
        return " (LOW)";
    case kDetailMedium:
        return " (MED)";
    case kDetailHigh:
        return " (HIGH)";
    default:
        return nullptr;
    }
}

const char* onOff(int on)
{
    return on ? " (ON)" : " (OFF)";
}

constexpr const char* kNotOffered = " ( - )";
constexpr float kStateX = -2.65f;

} // namespace

void drawHelp(int soundOn, int soundUnavailable, int musicOn, int detail, int paused, int christmas)
{
    rc::pushAttrib(rc::kDepthBufferBit);
    rc::disable(rc::kDepthTest);
    rc::color4fv(christmas ? groundGreen : yellow);

    drawTextAt(-5.0f, 0.7f, "Views:");
    drawKeyRow(-4.8f, 0.2f, "1", "-Monster");
    drawKeyRow(-4.8f, -0.3f, "2", "-Overview");
    drawKeyRow(-4.8f, -0.8f, "3", "-Army");

    drawTextAt(-0.7f, -2.0f, "Controls:");
    drawTextAt(-0.5f, -2.5f, "mouse/arrows");
    drawTextAt(3.1f, -2.5f, "-Move");
    drawTextAt(-0.5f, -3.0f, "left btn/ctrl");
    drawTextAt(3.1f, -3.0f, "-Attack");
    drawTextAt(-0.5f, -3.5f, "a z");
    drawTextAt(2.25f, -3.5f, "-Tilt Head");
    drawTextAt(-0.5f, -4.0f, "ijkl");
    drawTextAt(0.5f, -4.0f, "- Rotate Overview");

    drawTextAt(-5.0f, -2.0f, "Options:");
    drawKeyRow(-4.8f, -2.5f, "d", "-Detail");
    if (const char* state = detailState(detail)) {
        drawTextAt(kStateX, -2.5f, state);
    }
    drawKeyRow(-4.8f, -3.0f, "s", "-Sound");
    drawTextAt(kStateX, -3.0f, soundUnavailable ? kNotOffered : onOff(soundOn));
    drawKeyRow(-4.8f, -3.5f, "m", "-Music");
    drawTextAt(kStateX, -3.5f, soundUnavailable ? kNotOffered : onOff(musicOn));
    drawKeyRow(-4.8f, -4.0f, "p", "-Pause");
    drawTextAt(kStateX, -4.0f, onOff(paused));
    // Pointer grabbing and a help key are not offered.
    drawKeyRow(-4.8f, -4.5f, "g", "-PtGrab");
    drawTextAt(kStateX, -4.5f, kNotOffered);
    drawKeyRow(-4.8f, -5.0f, "h", "-Help");
    drawTextAt(kStateX, -5.0f, kNotOffered);

    rc::popAttrib();
}

} // namespace stompwick
