#include "render/record.h"
#include "render/catalogue.h"

#include <cctype>
#include <initializer_list>
#include <string>

#include "game/bindings.h"
#include "game/keys.h"
#include "render/palette.h"
#include "ui/bound_keys.h"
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

const char* detailState(DetailLevel detail)
{
    switch (detail) {
    case DetailLevel::vector:
        return " (VEC)";
    case DetailLevel::low:
        return " (LOW)";
    case DetailLevel::medium:
        return " (MED)";
    case DetailLevel::high:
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
std::string firstKey(const Bindings& bindings, Action a)
{
    return boundKeyName(bindings, a, true);
}

// Keys as the help writes several: one after another, or apart where
// any is a word ("ijkl", "left right").
std::string keysOf(const Bindings& bindings, std::initializer_list<Action> actions, const char* apart)
{
    std::string out;
    bool words = false;
    for (Action a : actions) {
        words = words || firstKey(bindings, a).size() > 1;
    }
    for (Action a : actions) {
        out += (out.empty() || !words ? "" : apart) + firstKey(bindings, a);
    }
    return out;
}

// A row of keys and its label at labelX. Keys bound to long names are
// drawn narrower to end where the label begins (a glyph's ink ends two
// units before its cell does).
void drawKeysRow(float x, float y, const std::string& keys, float labelX, const char* label)
{
    const float ink = textAdvance(keys.c_str()) - 2.0f * kFontUnit;
    const float room = labelX - x;
    rc::pushMatrix();
    rc::translatef(x, y, 0.0f);
    if (ink > room) {
        rc::scalef(room / ink, 1.0f, 1.0f);
    }
    drawTextAt(0.0f, 0.0f, keys.c_str());
    rc::popMatrix();
    drawTextAt(labelX, y, label);
}

constexpr float kStateX = -2.65f;

} // namespace

void drawHelp(const Bindings& bindings, int soundOn, int soundUnavailable, int musicOn, DetailLevel detail, int paused,
              int christmas)
{
    rc::pushAttrib(rc::kDepthBufferBit);
    rc::disable(rc::kDepthTest);
    rc::color4fv(christmas ? groundGreen : yellow);

    drawTextAt(-5.0f, 0.7f, "Views:");
    drawKeyRow(-4.8f, 0.2f, firstKey(bindings, Action::monsterView).c_str(), "-Monster");
    drawKeyRow(-4.8f, -0.3f, firstKey(bindings, Action::overview).c_str(), "-Overview");
    drawKeyRow(-4.8f, -0.8f, firstKey(bindings, Action::armyView).c_str(), "-Army");
    drawKeyRow(-4.8f, -1.3f, firstKey(bindings, Action::mapView).c_str(), "-Map");

    // The keys as bound; the arrows by that one word while they are.
    using A = Action;
    std::string move = keysOf(bindings, {A::walkForward, A::walkBack, A::turnLeft, A::turnRight}, " ");
    if (move == "up down left right") {
        move = "arrows";
    }
    drawTextAt(-0.7f, -1.5f, "Controls:");
    drawKeysRow(-0.5f, -2.0f, "mouse/" + move, 3.1f, "-Move");
    drawKeysRow(-0.5f, -2.5f, "left btn/" + firstKey(bindings, A::attack), 3.1f, "-Attack");
    drawKeysRow(-0.5f, -3.0f, firstKey(bindings, A::tiltUp) + " " + firstKey(bindings, A::tiltDown), 2.25f, "-Tilt Head");
    drawKeysRow(-0.5f, -3.5f, keysOf(bindings, {A::cameraUp, A::cameraLeft, A::cameraDown, A::cameraRight}, " "), 0.5f,
                "- Rotate Overview");
    drawKeysRow(-0.5f, -4.0f, firstKey(bindings, A::mapLess) + " " + firstKey(bindings, A::mapMore), 2.25f, "-Map Zoom");
    drawTextAt(-0.5f, -4.5f, "alt+enter");
    drawTextAt(2.25f, -4.5f, "-Full Scr");

    drawTextAt(-5.0f, -2.0f, "Options:");
    drawKeyRow(-4.8f, -2.5f, firstKey(bindings, Action::detail).c_str(), "-Detail");
    if (const char* state = detailState(detail)) {
        drawTextAt(kStateX, -2.5f, state);
    }
    drawKeyRow(-4.8f, -3.0f, firstKey(bindings, Action::sound).c_str(), "-Sound");
    drawTextAt(kStateX, -3.0f, soundUnavailable ? kNotOffered : onOff(soundOn));
    drawKeyRow(-4.8f, -3.5f, firstKey(bindings, Action::music).c_str(), "-Music");
    drawTextAt(kStateX, -3.5f, soundUnavailable ? kNotOffered : onOff(musicOn));
    drawKeyRow(-4.8f, -4.0f, firstKey(bindings, Action::pause).c_str(), "-Pause");
    drawTextAt(kStateX, -4.0f, onOff(paused));
    drawKeyRow(-4.8f, -4.5f, firstKey(bindings, Action::help).c_str(), "-Help");
    drawKeyRow(-4.8f, -5.0f, firstKey(bindings, Action::quit).c_str(), "-Quit");

    rc::popAttrib();
}

} // namespace stompwick
