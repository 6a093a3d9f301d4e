/*
 * Draws the help screen as text at fixed places, in one colour for the whole page. The views and
 * controls are fixed strings, while the option rows look up their keys in the current bindings,
 * some with a state passed in by the caller. Depth testing is off while it draws and is put back
 * at the end.
 */
#include "render/record.h"
#include "render/catalogue.h"

#include <cctype>
#include <string>

#include "game/bindings.h"
#include "game/keys.h"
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
    // The key's text has already moved the pen: a one-character key with the usual 0.27 advance
    // puts the label 0.47 to the right of x.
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

// The first key of an action as the help writes keys: in lower case.
std::string firstKey(Action a)
{
    const std::vector<int>& keys = gameState().bindings.keys(a);
    // Calling front on an empty vector is undefined, so an action without a key has to return
    // here; it shows as a dash.
    if (keys.empty()) {
        return "-";
    }
    std::string name = keyName(keys.front());
    for (char& c : name) {
        // tolower accepts only unsigned char values or EOF, so a negative char must be converted
        // first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}
// The states have a column of their own, apart from the pen, so they line up however long the key
// names are.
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
    drawKeyRow(-4.8f, -1.3f, "4", "-Map");

    drawTextAt(-0.7f, -1.5f, "Controls:");
    drawTextAt(-0.5f, -2.0f, "mouse/arrows");
    drawTextAt(3.1f, -2.0f, "-Move");
    drawTextAt(-0.5f, -2.5f, "left btn/ctrl");
    drawTextAt(3.1f, -2.5f, "-Attack");
    drawTextAt(-0.5f, -3.0f, "a z");
    drawTextAt(2.25f, -3.0f, "-Tilt Head");
    drawTextAt(-0.5f, -3.5f, "ijkl");
    drawTextAt(0.5f, -3.5f, "- Rotate Overview");
    drawTextAt(-0.5f, -4.0f, "q w");
    drawTextAt(2.25f, -4.0f, "-Map Zoom");
    drawTextAt(-0.5f, -4.5f, "alt+enter");
    drawTextAt(2.25f, -4.5f, "-Full Scr");

    drawTextAt(-5.0f, -2.0f, "Options:");
    // The temporary string lives until the whole call has returned, so its c_str stays valid while
    // the row is drawn.
    drawKeyRow(-4.8f, -2.5f, firstKey(Action::detail).c_str(), "-Detail");
    if (const char* state = detailState(detail)) {
        drawTextAt(kStateX, -2.5f, state);
    }
    drawKeyRow(-4.8f, -3.0f, firstKey(Action::sound).c_str(), "-Sound");
    // Unavailable sound wins over the setting, here and for music below, so a setting that is on
    // still shows as " ( - )".
    drawTextAt(kStateX, -3.0f, soundUnavailable ? kNotOffered : onOff(soundOn));
    drawKeyRow(-4.8f, -3.5f, firstKey(Action::music).c_str(), "-Music");
    drawTextAt(kStateX, -3.5f, soundUnavailable ? kNotOffered : onOff(musicOn));
    drawKeyRow(-4.8f, -4.0f, firstKey(Action::pause).c_str(), "-Pause");
    drawTextAt(kStateX, -4.0f, onOff(paused));
    drawKeyRow(-4.8f, -4.5f, firstKey(Action::help).c_str(), "-Help");
    drawKeyRow(-4.8f, -5.0f, firstKey(Action::quit).c_str(), "-Quit");

    rc::popAttrib();
}

} // namespace stompwick
