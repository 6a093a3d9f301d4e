#include "game/touch.h"

#include <algorithm>
#include <cmath>

#include "game/bindings.h"
#include "game/game_state.h"
#include "game/input.h"
#include "game/menu.h"

namespace stompwick {

namespace {

constexpr TouchControlInfo kTouchControls[] = {
    {TouchControl::stick, "stick", true},
    {TouchControl::attack, "attack", true},
    {TouchControl::tiltUp, "tilt-up", true},
    {TouchControl::tiltDown, "tilt-down", true},
    {TouchControl::view, "view", false},
    {TouchControl::pause, "pause", false},
};
static_assert(std::size(kTouchControls) == kTouchControlCount);

// The stick counts as pushed a way past this share of its radius.
constexpr float kStickDeadShare = 0.35f;

// The overlays' square (game/menu.h) as the HUD is placed in it: its
// units to surface pixels, with the shift that takes the HUD to the
// surface's top corners however wide or tall it is (render/views.h).
struct OverlayFrame {
    float width = 0, height = 0, unit = 0; // pixels per overlay unit
    float cornerX = 0, cornerY = 0;        // overlay units
    float x(float overlayX) const { return 0.5f * width + overlayX * unit; }
    float y(float overlayY) const { return 0.5f * height - overlayY * unit; }
};

OverlayFrame overlayFrame(int width, int height)
{
    OverlayFrame f;
    f.width = static_cast<float>(std::max(width, 1));
    f.height = static_cast<float>(std::max(height, 1));
    const float shorter = std::min(f.width, f.height);
    f.unit = 0.5f * shorter / kOverlayHalf;
    const float wide = f.width >= f.height ? f.width / f.height : 1.0f;
    const float tall = f.height > f.width ? f.height / f.width : 1.0f;
    f.cornerX = -kOverlayHalf * (wide - 1.0f);
    f.cornerY = kOverlayHalf * (tall - 1.0f);
    return f;
}

// ui/hud.cpp: the bars span x -4 to -1 from y 4.39 to 4.81, "energy:" and
// the score's pen at y 4.45, each other monster's bar 0.6 lower, three at
// most; the score ends by x 5.
constexpr float kHudBarLeft = -4.0f;
constexpr float kHudBarRight = -1.0f;
constexpr float kHudLowestBar = 4.39f - 3 * 0.6f;
constexpr float kHudTextPen = 4.45f;
constexpr float kHudScoreRight = 5.0f;
constexpr float kHudMargin = 0.1f;

TouchRect square(float left, float top, float side)
{
    return {left, top, left + side, top + side};
}

TouchFinger* fingerOf(GameState& g, int id)
{
    for (TouchFinger& f : g.touch.fingers) {
        if (f.id == id) {
            return &f;
        }
    }
    return nullptr;
}

TouchLayout layoutOf(const GameState& g)
{
    return touchLayout(g.windowWidth, g.windowHeight, g.touch.scale);
}

bool walking(const GameState& g)
{
    return g.playing == 1 && g.paused == 0;
}

void actHeld(GameState& g, const TouchFinger& f, const TouchLayout& layout)
{
    if (!walking(g)) {
        return;
    }
    switch (static_cast<TouchControl>(f.control)) {
    case TouchControl::stick: {
        const StickPush push = stickPush(layout, static_cast<float>(f.x), static_cast<float>(f.y));
        if (push.forward < 0) {
            touchAction(g, Action::walkForward);
        } else if (push.forward > 0) {
            touchAction(g, Action::walkBack);
        }
        if (push.turn < 0) {
            touchAction(g, Action::turnLeft);
        } else if (push.turn > 0) {
            touchAction(g, Action::turnRight);
        }
        break;
    }
    case TouchControl::attack:
        touchAction(g, Action::attack);
        break;
    case TouchControl::tiltUp:
        touchAction(g, Action::tiltUp);
        break;
    case TouchControl::tiltDown:
        touchAction(g, Action::tiltDown);
        break;
    case TouchControl::view:
    case TouchControl::pause:
        break;
    }
}

// The four views in turn, from the one chosen.
void nextView(GameState& g)
{
    switch (g.view) {
    case ViewCode::monster:
        touchAction(g, Action::overview);
        break;
    case ViewCode::overview:
        touchAction(g, Action::armyView);
        break;
    case ViewCode::army:
        touchAction(g, Action::mapView);
        break;
    default:
        touchAction(g, Action::monsterView);
        break;
    }
}

void controlDown(GameState& g, TouchControl c)
{
    switch (c) {
    case TouchControl::view:
        nextView(g);
        break;
    case TouchControl::pause:
        if (g.inGameScreens) {
            openScreen(g, Screen::pause);
        } else {
            touchAction(g, Action::pause);
        }
        break;
    case TouchControl::attack:
        if (walking(g)) {
            touchAction(g, Action::attack);
        }
        break;
    case TouchControl::stick:
    case TouchControl::tiltUp:
    case TouchControl::tiltDown:
        // They act in the step, as held keys repeat.
        break;
    }
}

// A finger on no control is the pointer and its button, as a mouse's.
void pointerDown(GameState& g, int x, int y)
{
    pointerAt(g, x, y);
    if (!menuOpen(g) && !g.helpShown && g.playing == 0 && g.choosing == 0) {
        // The title has no keys under a finger: a tap opens the choice.
        touchAction(g, Action::chooseMonster);
        return;
    }
    if (g.playing == 1 && !menuOpen(g) && !g.helpShown && touchControlsShown(g)) {
        // Beside the controls a finger does nothing in a game.
        return;
    }
    pointerButton(g, true);
}

} // namespace

const TouchControlInfo& touchControlInfo(TouchControl c)
{
    return kTouchControls[touchControlIndex(c)];
}

TouchRect hudEnergyArea(int width, int height)
{
    const OverlayFrame f = overlayFrame(width, height);
    return {f.x(kHudBarLeft + f.cornerX - kHudMargin), 0.0f, f.x(kHudBarRight + f.cornerX + kHudMargin),
            f.y(kHudLowestBar + f.cornerY - kHudMargin)};
}

TouchRect hudScoreArea(int width, int height)
{
    const OverlayFrame f = overlayFrame(width, height);
    const float widest = menuTextWidth("score: 9999999");
    return {f.x(kHudScoreRight - widest - f.cornerX - kHudMargin), 0.0f,
            f.x(kHudScoreRight - f.cornerX + kHudMargin), f.y(kHudTextPen + f.cornerY - kHudMargin)};
}

TouchLayout touchLayout(int width, int height, int scalePercent)
{
    TouchLayout l;
    const float w = static_cast<float>(std::max(width, 1));
    const float h = static_cast<float>(std::max(height, 1));
    const float s = std::clamp(static_cast<float>(scalePercent) / 100.0f, 0.5f, 8.0f);
    l.cssScale = s;
    // A thumb's reach, the same on every screen in CSS pixels, a little
    // larger on a larger one.
    const float button = std::clamp(0.15f * std::min(w, h) / s, kTouchButtonMin, kTouchButtonMax) * s;
    const float margin = 0.25f * button;
    const float gap = 0.2f * button;
    const float attack = 1.3f * button;

    l.stickRadius = button;
    l.stickX = margin + button;
    l.stickY = h - margin - button;
    l.rects[touchControlIndex(TouchControl::stick)] = {l.stickX - button, l.stickY - button, l.stickX + button,
                                                       l.stickY + button};
    l.rects[touchControlIndex(TouchControl::attack)] = square(w - margin - attack, h - margin - attack, attack);
    const float tiltLeft = w - margin - attack - gap - button;
    l.rects[touchControlIndex(TouchControl::tiltDown)] = square(tiltLeft, h - margin - button, button);
    l.rects[touchControlIndex(TouchControl::tiltUp)] = square(tiltLeft, h - margin - 2 * button - gap, button);
    // Pause and the views on the right edge, below the score.
    const float below = hudScoreArea(width, height).bottom + gap;
    l.rects[touchControlIndex(TouchControl::pause)] = square(w - margin - button, below, button);
    l.rects[touchControlIndex(TouchControl::view)] = square(w - margin - 2 * button - gap, below, button);
    return l;
}

std::optional<TouchControl> touchControlAt(const TouchLayout& layout, float x, float y)
{
    for (TouchControl c : kAllTouchControls) {
        if (c == TouchControl::stick) {
            const float dx = x - layout.stickX;
            const float dy = y - layout.stickY;
            if (dx * dx + dy * dy <= layout.stickRadius * layout.stickRadius) {
                return c;
            }
        } else if (layout.rect(c).contains(x, y)) {
            return c;
        }
    }
    return std::nullopt;
}

StickPush stickPush(const TouchLayout& layout, float x, float y)
{
    const float dx = (x - layout.stickX) / layout.stickRadius;
    const float dy = (y - layout.stickY) / layout.stickRadius;
    StickPush p;
    p.forward = dy < -kStickDeadShare ? -1 : (dy > kStickDeadShare ? 1 : 0);
    p.turn = dx < -kStickDeadShare ? -1 : (dx > kStickDeadShare ? 1 : 0);
    return p;
}

bool touchControlsShown(const GameState& g)
{
    switch (static_cast<TouchMode>(g.touch.mode)) {
    case TouchMode::on:
        return true;
    case TouchMode::off:
        return false;
    case TouchMode::automatic:
        break;
    }
    return g.touch.seen != 0;
}

bool touchControlsLive(const GameState& g)
{
    return touchControlsShown(g) && g.playing == 1 && g.player.dead == 0 && !menuOpen(g) && !g.helpShown;
}

void touchDown(GameState& g, int id, int x, int y)
{
    g.touch.seen = 1;
    if (fingerOf(g, id) != nullptr) {
        // A down without its up (a lost event): the finger starts afresh.
        touchUp(g, id);
    }
    TouchFinger f;
    f.id = id;
    f.x = x;
    f.y = y;
    if (touchControlsLive(g)) {
        if (const std::optional<TouchControl> c =
                touchControlAt(layoutOf(g), static_cast<float>(x), static_cast<float>(y))) {
            f.control = touchControlIndex(*c);
        }
    }
    g.touch.fingers.push_back(f);
    if (f.control < 0) {
        pointerDown(g, x, y);
    } else {
        controlDown(g, static_cast<TouchControl>(f.control));
    }
}

void touchMoved(GameState& g, int id, int x, int y)
{
    TouchFinger* f = fingerOf(g, id);
    if (f == nullptr) {
        return;
    }
    f->x = x;
    f->y = y;
    if (f->control < 0) {
        pointerAt(g, x, y);
    }
}

void touchUp(GameState& g, int id)
{
    TouchFinger* f = fingerOf(g, id);
    if (f == nullptr) {
        return;
    }
    const TouchFinger was = *f;
    g.touch.fingers.erase(g.touch.fingers.begin() + (f - g.touch.fingers.data()));
    if (was.control < 0) {
        // Only a mouse's release: with the controls shown nothing in a
        // game was pressed by this finger.
        if (!touchControlsShown(g) || g.playing != 1) {
            pointerButton(g, false);
        }
        return;
    }
    const TouchControl c = static_cast<TouchControl>(was.control);
    // A tap quicker than a step still acts once.
    if (touchControlInfo(c).held && !was.acted && touchControlsLive(g)) {
        actHeld(g, was, layoutOf(g));
    }
    // Another finger on the attack holds it again in this step.
    if (c == TouchControl::attack && g.playing == 1) {
        g.player.attacking = 0;
    }
}

void touchStep(GameState& g)
{
    if (g.touch.fingers.empty()) {
        return;
    }
    const bool live = touchControlsLive(g);
    const TouchLayout layout = layoutOf(g);
    for (TouchFinger& f : g.touch.fingers) {
        if (f.control < 0) {
            continue;
        }
        if (live && touchControlInfo(static_cast<TouchControl>(f.control)).held) {
            actHeld(g, f, layout);
        }
        f.acted = true;
    }
}

TouchPicture touchPicture(const GameState& g)
{
    TouchPicture p;
    p.shown = touchControlsLive(g);
    if (!p.shown) {
        return p;
    }
    p.layout = layoutOf(g);
    p.width = g.windowWidth;
    p.height = g.windowHeight;
    p.knobX = p.layout.stickX;
    p.knobY = p.layout.stickY;
    for (const TouchFinger& f : g.touch.fingers) {
        if (f.control < 0) {
            continue;
        }
        p.pressed[f.control] = true;
        if (static_cast<TouchControl>(f.control) == TouchControl::stick) {
            // The knob follows the finger as far as the base's rim.
            float dx = static_cast<float>(f.x) - p.layout.stickX;
            float dy = static_cast<float>(f.y) - p.layout.stickY;
            const float length = std::sqrt(dx * dx + dy * dy);
            const float reach = 0.6f * p.layout.stickRadius;
            if (length > reach) {
                dx *= reach / length;
                dy *= reach / length;
            }
            p.knobX = p.layout.stickX + dx;
            p.knobY = p.layout.stickY + dy;
        }
    }
    return p;
}

std::uint64_t touchDigest(const GameState& g)
{
    const TouchState& t = g.touch;
    if (t == TouchState {}) {
        return 0;
    }
    std::uint64_t h = 0xcbf29ce484222325ULL;
    auto add = [&h](std::int64_t v) {
        for (int i = 0; i < 8; ++i) {
            h = (h ^ static_cast<std::uint64_t>((v >> (8 * i)) & 0xff)) * 0x100000001b3ULL;
        }
    };
    add(t.mode);
    add(t.seen);
    add(t.scale);
    for (const TouchFinger& f : t.fingers) {
        add(f.id);
        add(f.control);
        add(f.x);
        add(f.y);
        add(f.acted ? 1 : 0);
    }
    return h;
}

} // namespace stompwick
