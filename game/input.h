// The one input step. A platform only translates its events into Inputs
// (key down and up in the game's key codes, the pointer, the buttons, the
// surface's size, menu choices) and queues them; the game applies the
// queue at the start of its next frame and decides there what each one
// means, so that a recording's inputs replay in the game library alone.
#pragma once

#include <optional>
#include <vector>

#include "game/bindings.h"
#include "game/game_state.h"
#include "game/replay.h"

namespace stompwick {

// Queues an input for the next step (and hands it to the recorder).
void queueInput(const Input& input);

// Applies and empties the queue. The frame calls it first; start-up calls
// it for what came before it.
void applyQueuedInputs();

// Drops what is queued (tests, between cases).
void discardQueuedInputs();

// The settings names of `set` inputs and what they change.
enum class Setting {
    sound,          // 0 / 1
    music,          // 0 / 1
    pointerSteering, // 0 / 1
    view,           // a view code
    effectsVolume,  // 0 - 10
    musicVolume,    // 0 - 10
    help,           // 0 / 1: the help over the game, paused
    padDeadZone,    // 0 - 32767
    fullScreen,     // 0 / 1
    frameRateCap,   // pictures a second at most, 1 - 1000
    pauseOnFocusLoss, // 0 / 1
    muteOnFocusLoss,  // 0 / 1
    inGameScreens,  // 0 / 1: the platform leaves menus to the game (game/menu.h);
                    // 2: as 1, on a web page (game/menu.h: kScreensOfAPage)
    screen,         // opens a screen from a platform's menu or button: 0 Pause,
                    // 1 Options, 2 Controls (over Pause, so Back comes to it)
    quit,           // 1: the platform ends the session (a signal, the window closed):
                    // a running game ends as End game ends it, and once its score is
                    // in the table the session ends, without waiting for a name
    shareScores,    // 0 / 1: finished games go to the score service (a platform's)
    touchControls,  // a TouchMode (game/touch.h): 0 auto, 1 on, 2 off
    touchScale,     // surface pixels per CSS pixel, times 100
    shareQuestion,  // 1: the player was never asked; the game asks once, at the
                    // summary of a finished game (game/menu.h), whether to share
    pointerLock,    // 0 / 1: the page locks the pointer to its canvas (its Options)
};
const char* settingName(Setting s);
bool settingFromName(const char* name, Setting& s);

Input setInput(Setting s, int value);
// An input that gives `action` these keys.
Input bindInput(Action action, const std::vector<int>& keys);

// A printable character typed (the name entry's text; the key's own code
// comes as a key input as well).
Input charInput(int character);

// The F1 panel over the game, which pauses it and gives the pause back.
void showKeysHelp(GameState& g, bool show);
// The name entered for the score the finished game put in the table.
void nameEntered(GameState& g, const std::string& text);

// What a touch does where a key or the mouse would (game/touch.cpp): an
// action as its key does it, if it acts now; the pointer moved to a
// point; the button pressed or released there.
void touchAction(GameState& g, Action action);
void pointerAt(GameState& g, int x, int y);
void pointerButton(GameState& g, bool down);

// Where the choice screen's panel lies, as shares of the surface's width
// and height (top down), and the height that parts its two rows.
constexpr float kChoicePanelLeft = 0.11f;
constexpr float kChoicePanelRight = 0.89f;
constexpr float kChoicePanelTop = 0.32f; // below its title
constexpr float kChoicePanelMiddle = 0.6f;
constexpr float kChoicePanelBottom = 1.0f;
// Below the monsters, the daily city's line.
constexpr float kChoiceDailyTop = 0.9f;

// The monster on the choice screen under a point of a surface of that
// size, if any (none on the daily city's line).
std::optional<MonsterType> choiceUnder(int x, int y, int width, int height);
// Whether the point is on the choice screen's daily city line.
bool dailyLineUnder(int x, int y, int width, int height);

} // namespace stompwick
