// Turns window events into changes of the game state and runs one frame per
// repaint. Knows nothing of the window toolkit: the window forwards here.
#pragma once

#include <functional>
#include <string>

namespace stompwick {

// The codes the dispatcher takes: the platform's virtual-key codes (see
// app/key_map.h), letters as their capitals.
constexpr int kKeyCtrlHeld = -5;
constexpr int kKeyEscape = 27;
constexpr int kKeySpace = 32;
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;

int keyPressed(int code);
void keyReleased();
void pointerMoved(int x, int y);
void buttonPressed();
void buttonReleased();
void surfaceResized(int width, int height);
// The Detail menu: the level at once, without the D key's two seconds. The
// caller applies the raster state when its context is current.
void detailChosen(int detail);
// The name dialog's OK with the text of its entry.
void nameChosen(const std::string& entry);
void surfaceReady();
void frameStep();
// A window drawing faster than the game thinks splits the two: one game
// step without a picture, and pictures of the world `fraction` (0..1) of
// the way through the last step. The game reads nothing a picture does.
void gameStep();
void drawBetweenSteps(float fraction);

// What Escape does. The game ends the process with status 0; the headless
// tool and tests install their own.
using ExitHandler = std::function<void()>;
void setExitHandler(ExitHandler handler);

} // namespace stompwick
