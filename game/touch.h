// Touch play: the controls the game draws on a touch screen, where they
// lie, and what a finger on them means. Touches reach the game as inputs
// like keys do (touch-down, -move and -up with the finger's id and its
// point on the surface, game/replay.h), so a recording holds them and the
// game library alone replays them.
//
// The layout is a pure function of the surface's size in pixels and its
// pixels per CSS pixel, so that the step's hit tests and ui/'s drawing
// agree, and a control is as big under the finger on a phone as on a
// tablet. It keeps to the bottom corners and the right edge below the
// score, clear of the energy bars and the score at the top.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace stompwick {

struct GameState;

enum class TouchControl {
    stick,    // walk forward and back, turn, as the arrow keys do
    attack,   // held: the attack
    tiltUp,
    tiltDown,
    view,     // cycles the four views
    pause,    // opens Pause
};
constexpr int kTouchControlCount = 6;
constexpr TouchControl kAllTouchControls[kTouchControlCount] = {
    TouchControl::stick, TouchControl::attack, TouchControl::tiltUp,
    TouchControl::tiltDown, TouchControl::view, TouchControl::pause,
};

struct TouchControlInfo {
    TouchControl control;
    const char* name;
    // Acts at every step while held (as a held key repeats), else once
    // when it goes down.
    bool held;
};
const TouchControlInfo& touchControlInfo(TouchControl c);
inline int touchControlIndex(TouchControl c) { return static_cast<int>(c); }

// Whether the controls show: "auto" once a touch has come.
enum class TouchMode { automatic = 0, on = 1, off = 2 };

// Surface pixels, y down, as the pointer's.
struct TouchRect {
    float left = 0, top = 0, right = 0, bottom = 0;
    float width() const { return right - left; }
    float height() const { return bottom - top; }
    bool contains(float x, float y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    bool overlaps(const TouchRect& o) const
    {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    bool inside(const TouchRect& o) const
    {
        return left >= o.left && right <= o.right && top >= o.top && bottom <= o.bottom;
    }
};

struct TouchLayout {
    float cssScale = 1; // surface pixels per CSS pixel
    // Each control's target; the stick's is the square around its base.
    TouchRect rects[kTouchControlCount];
    // The stick's base, and how far its knob goes.
    float stickX = 0, stickY = 0, stickRadius = 1;
    const TouchRect& rect(TouchControl c) const { return rects[touchControlIndex(c)]; }
};

// Bounds of a control's side, in CSS pixels: a finger needs 48 at least.
constexpr float kTouchButtonMin = 52.0f;
constexpr float kTouchButtonMax = 84.0f;

// `scalePercent`: surface pixels per CSS pixel, times 100 (the page's
// device pixel ratio; 100 where none is told).
TouchLayout touchLayout(int width, int height, int scalePercent);

// The control whose target holds the point, if any.
std::optional<TouchControl> touchControlAt(const TouchLayout& layout, float x, float y);

// Where the HUD writes, in surface pixels (ui/hud.cpp draws there): the
// energy bars with "energy:" and the other monsters' bars below them, and
// the score at most as wide as "score: " and seven digits.
TouchRect hudEnergyArea(int width, int height);
TouchRect hudScoreArea(int width, int height);

// One finger on the surface, and the control it went down on (-1: none,
// it acts as the pointer and its button do).
// The ids a platform may give its fingers (a recording reads no other).
constexpr int kMaxTouchId = 1000000;

struct TouchFinger {
    int id = 0;
    int control = -1;
    int x = 0, y = 0;
    // A held control acts at each step; one lifted before its first step
    // acts once on the way up.
    bool acted = false;
    bool operator==(const TouchFinger&) const = default;
};

struct TouchState {
    int mode = 0;      // a TouchMode
    int seen = 0;      // a touch has come
    int scale = 100;   // surface pixels per CSS pixel, times 100
    std::vector<TouchFinger> fingers;
    bool operator==(const TouchState&) const = default;
};

bool touchControlsShown(const GameState& g);
// The controls take touches now: a game runs, no screen is open.
bool touchControlsLive(const GameState& g);

// The inputs (game/input.cpp hands them here).
void touchDown(GameState& g, int id, int x, int y);
void touchMoved(GameState& g, int id, int x, int y);
void touchUp(GameState& g, int id);
// Once a step after the inputs: the held controls act.
void touchStep(GameState& g);

// Which way the stick is pushed, from a point against its base: -1, 0 or
// 1 along and across (forward is -1, as up the screen).
struct StickPush {
    int forward = 0; // -1 forward, 1 back
    int turn = 0;    // -1 left, 1 right
};
StickPush stickPush(const TouchLayout& layout, float x, float y);

// What ui/ draws: the layout, which controls are held, and the stick's
// knob (surface pixels).
struct TouchPicture {
    bool shown = false;
    int width = 0, height = 0; // the surface's
    TouchLayout layout;
    bool pressed[kTouchControlCount] = {};
    float knobX = 0, knobY = 0;
};
TouchPicture touchPicture(const GameState& g);

// The part of the touch state a replay must agree on; 0 while it is as
// at start-up, so that sessions without touches keep their digests.
std::uint64_t touchDigest(const GameState& g);

} // namespace stompwick
