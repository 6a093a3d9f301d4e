// Hands window events to the game's input step and runs one frame per
// repaint. Knows nothing of the window toolkit: the window forwards here,
// already in the game's key codes (game/keys.h); what each input means is
// the game's to decide at its next step.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/bindings.h"
#include "game/input.h"
#include "game/keys.h"
#include "game/replay_runner.h"

namespace stompwick {

void keyPressed(int code);
void keyReleased(int code);
void pointerMoved(int x, int y);
// The pointer left the drawing surface.
void pointerLeft();
void buttonPressed();
void buttonReleased();
void surfaceResized(int width, int height);
// The Detail menu: the level at once, without the D key's two seconds.
void detailChosen(int detail);
// The name dialog's OK with the text of its entry.
void nameChosen(const std::string& entry);
// A menu's check mark, or a setting kept from the last run.
void settingChosen(Setting setting, int value);
// New keys for an action (the Controls dialog, the settings file).
void bindingChosen(Action action, const std::vector<int>& keys);
void surfaceReady();
// Inputs that follow start-up at once, into the first frame (the kept
// settings: start-up itself sets the game's defaults).
void queueAfterStartUp(std::vector<Input> inputs);
void frameStep();
// A window drawing faster than the game thinks splits the two: one game
// step without a picture, and pictures of the world `fraction` (0..1) of
// the way through the last step. The game reads nothing a picture does.
void gameStep();
void drawBetweenSteps(float fraction);

// What the quit action does. The game ends the process with status 0; the
// headless tool and tests install their own.
using ExitHandler = std::function<void()>;
void setExitHandler(ExitHandler handler);

// Runs after every frame that was drawn: the window follows the game's
// state there (menu marks, settings, the name dialog).
void setAfterFrame(std::function<void()> hook);

// A recording played through the driver as the window fed it: resizes
// reach the drawing too, every other input is queued for the game, and the
// session ends when the game asks to. It takes the exit handler while it
// lives.
class DriverReplayTarget : public ReplayTarget {
public:
    DriverReplayTarget();
    ~DriverReplayTarget() override;
    void apply(const Input& in) override;
    void startUp(int width, int height) override;
    void step() override;
    bool ended() const override { return ended_; }

private:
    bool ended_ = false;
};

} // namespace stompwick
