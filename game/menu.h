// The screens over the paused game: Pause, Options, Controls, the name
// entry and the Quit confirmation. They are game logic like any other: the
// keys, the pad, the pointer and its button (a tap is the pointer and a
// press) arrive as the step's inputs and mean menu moves while a screen is
// open, so a recording holds every choice and replays it in sync. While a
// screen is open no input reaches the game behind it.
//
// The game lays each screen out here, in the text plane of the overlay
// camera (the overlays' square is x and y from -kOverlayHalf to
// kOverlayHalf, y up), so that the pointer's hits and the pictures agree;
// ui/ draws the page as it is given. A page lies in its layout area: the
// panel over the square, or on a surface held upright (a phone) a taller
// panel, where the rows and texts grow to be read and hit by a finger.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/bindings.h"

namespace stompwick {

struct GameState;

enum class Screen {
    pause,
    options,
    controls,
    nameEntry,
    confirmQuit,
    shareQuestion,
};

// What an item does when it is chosen.
enum class MenuItemId {
    resume,
    options,
    controls,
    help,
    endGame,
    quit,
    effectsVolume, // sliders, 0 - 10
    musicVolume,
    detail,        // choices: Return and Right step on, Left back
    frameRateCap,
    pointerSteering, // toggles
    fullScreen,
    pauseOnFocusLoss,
    muteOnFocusLoss,
    shareScores,
    touchControls, // auto, on, off
    pointerLock,
    bindAlone,     // a Controls row's cells; `index` is the action
    bindAdd,
    bindClear,
    scrollUp,
    scrollDown,
    defaults,
    letter,        // the name entry's keys; `index` is the character
    shift,
    erase,
    done,
    confirm,
    back,
    shareYes, // the sharing question's answers
    shareNo,
};

// One more screen, the one question whether to share scores with the
// world table (Screen::shareQuestion): a platform that can share and
// whose player was never asked says so (Setting::shareQuestion); the first
// finished game makes it due, and its summary, once the name is in, shows
// it. The answer is share-scores, and the settings file keeps that it was
// asked.
enum class ShareQuestion {
    never,    // not to be asked (nothing said so, or a recording from before it)
    wanted,   // to be asked after a finished game
    due,      // a game finished: asked at its summary
    answered,
};

// The half side of the overlays' square in the text plane (9 tan 30
// degrees, as render/views.h has it).
constexpr float kOverlayHalf = 5.196152f;
// The stroke font's unit (ui/font.h). Its characters move the pen six
// units, but K and % eight; the ui's test holds the two to each other.
constexpr float kMenuFontUnit = 0.045f;
inline float menuTextWidth(const std::string& text)
{
    float units = 0.0f;
    for (char c : text) {
        units += c == 'K' || c == '%' ? 8.0f : 6.0f;
    }
    return units * kMenuFontUnit;
}
// No glyph reaches more than nine units above its pen.
constexpr float kMenuGlyphHeight = 9.0f * kMenuFontUnit;

struct MenuBox {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool contains(float x, float y) const { return x >= left && x <= right && y >= bottom && y <= top; }
    bool overlaps(const MenuBox& o) const
    {
        return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
    }
};

enum class MenuTone {
    plain,
    heading,
    hint,
    focused,
    warning,
};

// One text: its pen starts at (x, y), drawn at `scale` of the font.
struct MenuText {
    std::string text;
    float x = 0, y = 0, scale = 1;
    MenuTone tone = MenuTone::plain;
    float width() const { return menuTextWidth(text) * scale; }
    MenuBox box() const { return {x, y, x + width(), y + kMenuGlyphHeight * scale}; }
};

struct MenuItem {
    MenuItemId id = MenuItemId::back;
    int row = 0, col = 0; // where arrows and the stick move between items
    int index = 0;
    bool shown = true;    // a Controls row scrolled out is not
    MenuBox box;
    // Sliders: the level and the track its ten steps fill.
    int level = -1;
    MenuBox track;
};

// The panel the screens lie on over the square (ui/ draws it 1.08 across
// and 1.04 up at z = 7.1, 1.9 in front of the text plane's 9).
constexpr float kMenuAreaHalfWidth = 1.08f * 9.0f / 1.9f;
constexpr float kMenuAreaHalfHeight = 1.04f * 9.0f / 1.9f;
// A surface at least this much taller than wide gets the tall layout, on
// a panel this high (half its height, in the text plane): it shows whole
// from this shape on.
constexpr float kTallShape = 1.7f;
constexpr float kTallAreaHalfHeight = 8.7f;

struct MenuPage {
    Screen screen = Screen::pause;
    // Where the page lies: every item and text is inside it.
    MenuBox area{-kMenuAreaHalfWidth, -kMenuAreaHalfHeight, kMenuAreaHalfWidth, kMenuAreaHalfHeight};
    std::vector<MenuItem> items;
    int focus = -1; // into items
    std::vector<MenuText> texts;
};

// What the screens did in a step, for the platform to sound (a move, a
// choice, a step back, a slider's step).
enum class MenuSound {
    move,
    choose,
    back,
    sliderStep,
};

// What the menus keep between steps.
struct MenuState {
    std::vector<Screen> stack; // the top is shown
    int row = 0, col = 0;      // the focused item's place
    std::vector<int> rowsBelow; // the focus of each screen under the top
    int pausedBefore = 0;
    int controlsTop = 0;    // the first Controls row shown
    int waiting = -1;       // the action a Controls row waits a control for
    bool waitingAdds = false;
    std::string name;       // the name being entered
    bool lowerCase = false; // the name entry's letters
    bool quitAfterGame = false;
    // Keys the keyboard holds: a second press without an up is its repeat,
    // unless the key has been silent for kRepeatSteps (an up that never
    // came, as when the focus went). Controls held when a screen closed do
    // nothing until they are pressed afresh: the A that chose Resume does
    // not attack.
    struct HeldKey {
        int code = 0;
        int lastDown = 0; // the step of its last press or repeat
        bool operator==(const HeldKey&) const = default;
    };
    std::vector<HeldKey> keysHeld;
    std::vector<int> swallowed;
    int steps = 0;
    // A volume key was pressed: its level shows for this many steps.
    int volumeNoteSteps = 0;
    bool volumeNoteMusic = false;
    // This step's sounds, emptied as the next step's inputs begin.
    std::vector<MenuSound> sounds;

    bool operator==(const MenuState&) const = default;
};

// A keyboard repeats a held key within this many steps (a second).
constexpr int kRepeatSteps = 20;
// How long a volume's level stays on screen, in steps (two seconds).
constexpr int kVolumeNoteSteps = 40;
// Frame-rate caps the Options screen offers.
constexpr int kFrameRateCaps[] = {30, 60, 120, 144, 240};
constexpr int kNameEntryColumns = 10;

// The value of the setting "in-game-screens" on a web page: the screens
// are on; a page cannot end itself, so Pause has no Quit and Escape
// outside a game does nothing (the browser's Escape leaves full screen and
// the pointer lock there); and it can lock the pointer, so Options offers
// that.
constexpr int kScreensOfAPage = 2;

bool menuOpen(const GameState& g);
Screen menuScreen(const GameState& g);
void openScreen(GameState& g, Screen s);
// Back to the screen under the top one (or out of the menus).
void closeScreen(GameState& g);
void closeMenus(GameState& g);

// Where the pointer (surface pixels) lies in the overlays' square.
void overlayPoint(const GameState& g, float& x, float& y);
// The other way: a point (x, y) of the overlays' square on a surface of
// that size, in its pixels from the top left (unrounded).
void surfaceOfOverlay(int width, int height, float x, float y, float& px, float& py);

// Whether the surface's shape gets the tall layout.
bool tallLayout(const GameState& g);

// The shown screen, laid out for the state.
MenuPage menuPage(const GameState& g);

// The level of the volume last changed by its keys, shown for a moment at
// the foot of the square while no screen is open: one text and a slider
// (an item nothing chooses). Empty while there is none to show.
MenuPage volumeNotePage(const GameState& g);

// The inputs while a screen is open. `repeat`: the key is held and this
// is its repeat.
void menuKey(GameState& g, int code, bool repeat);
void menuPointerMoved(GameState& g);
void menuClick(GameState& g);
void menuChar(GameState& g, int character);

// Once a step, after its inputs: opens the name entry a finished game
// asks for, leaves after a game that Quit ended, counts the volume note
// down.
void menuStep(GameState& g);

// The Escape action (Action::quit) from a key or a pad control.
void menuOrQuit(GameState& g, bool fromPad);

// The game ends as running out of energy ends it.
void endRunningGame(GameState& g);

// The part of the menus a replay must agree on (0 while none is open).
std::uint64_t menuDigest(const GameState& g);

} // namespace stompwick
