// Hands a platform's events to the game's input step and runs the game's
// steps. Knows nothing of a window toolkit or a browser: a platform calls
// in here already in the game's key codes (game/keys.h); what each input
// means is the game's to decide at its next step. What a step leaves for
// the platform (quit, a name wanted, menu marks, settings to keep) comes
// back from the step itself, so no platform reads the game's state.
#pragma once

#include <string>
#include <vector>

#include "game/bindings.h"
#include "game/input.h"
#include "game/keys.h"
#include "game/replay_runner.h"
#include "game/settings.h"
#include "platform/pictures.h"

namespace stompwick {

// A key went down, in the game's codes. Holding Ctrl is how a player
// attacks from the keyboard, so while it is held every press is the
// attack: `ctrlHeld` is the platform's modifier state at the press (a
// platform that reports the Ctrl key's own press before its modifier bit
// gets the attack all the same, as kKeyCtrl is the attack).
// Every input of a platform goes here: queued for the next step (and the
// recording), unless the player quit.
void queue(const Input& in);

void keyPressed(int code, bool ctrlHeld = false);
// The code a press stands for under the Ctrl rule (a dialog that takes a
// key to bind takes the same).
inline int pressedCode(int code, bool ctrlHeld)
{
    return ctrlHeld ? kKeyCtrl : code;
}
// A key went up. A release the platform sends while the key is still down
// (X11's auto-repeat sends one before every repeated press) is no release:
// `stillDown` says so, and the game never hears of it.
void keyReleased(int code, bool stillDown = false);
// A printable character typed (the name entry's text), besides its key.
void characterTyped(int character);
// The platform ends the session (a signal, the window closed, its menu's
// Exit): a running game ends first and its score is kept, then a step
// quits. Not Escape, which opens Pause in a game.
void sessionEndWanted();
// The surface lost the keyboard: the releases of keys held now go
// elsewhere (a dialog, another window or tab), so for the game Ctrl goes
// up, and with it a held attack.
void focusLost();
void pointerMoved(int x, int y);
// The pointer left the drawing surface.
void pointerLeft();
void buttonPressed();
void buttonReleased();
// A finger touched the surface, moved on it, and left it (or the platform
// lost it: a cancel is an end). `id` stays the finger's while it is down;
// x, y in the surface's pixels, as the pointer's; ids 0 to kMaxTouchId. The first touch shows
// the game's touch controls (game/touch.h).
void touchBegan(int id, int x, int y);
void touchMovedTo(int id, int x, int y);
void touchEnded(int id);
void surfaceResized(int width, int height);
// The Detail menu: the level at once, without the D key's two seconds.
void detailChosen(int detail);
// The name dialog's OK with the text of its entry.
void nameChosen(const std::string& entry);
// A menu's check mark, or a setting kept from the last run.
void settingChosen(Setting setting, int value);
// New keys for an action (the Controls dialog, the settings file).
void bindingChosen(Action action, const std::vector<int>& keys);

// What the menus and the page's bar show ticked.
struct MenuMarks {
    int detail = 0;
    bool sound = false;
    bool music = false;
    // Without a device there is nothing to switch.
    bool soundAvailable = true;
    bool pointerSteering = false;
    bool help = false;
    int view = 0; // the view shown
    bool pointerLock = false; // the page's Options want the pointer locked
    bool operator==(const MenuMarks&) const = default;
};

// What a step leaves for the platform.
struct StepOutputs {
    // The player quit: the platform leaves its loop (the step was not
    // simulated further, drawn or recorded).
    bool quit = false;
    // A score waits for its name.
    bool nameWanted = false;
    // The screenshot action ran in this step: the platform keeps the
    // picture as shown.
    bool screenshotWanted = false;
    // A screen of the game's is open (game/menu.h), and a game is being
    // played (not the attract mode, not its end): focus loss pauses only
    // a game, and the page's Escape reaches the game only then.
    bool menuOpen = false;
    bool gameRunning = false;
    // A monster chosen for the daily city (-1 none): the shell answers with
    // the daily input of today (game/daily.h).
    int dailyWanted = -1;
    // A game runs; and this step ended one (its score entered the table):
    // the recording up to here holds it whole.
    bool playing = false;
    bool gameFinished = false;
    MenuMarks marks;
    // The game's part of the settings file (the platform adds its own:
    // the window's place, full screen).
    Settings settings;
};

// Start-up, once the surface is there to draw on and its size was given:
// the drawing takes the game's start-up over its graphics.
void surfaceReady(Pictures& pictures);
// The settings file as read. Its choices reach the game in the first
// frame after start-up, as menu choices would (start-up itself sets the
// game's defaults), and each step's outputs carry the file as the game
// has changed it since.
void keepSettings(const Settings& kept);
// One game step with its own picture.
StepOutputs frameStep();
// A platform drawing faster than the game thinks splits the two: one game
// step without a picture, and pictures of the world `fraction` (0..1) of
// the way through the last step. The game reads nothing a picture does.
StepOutputs gameStep();
void drawBetweenSteps(float fraction);

// The outputs of the game as it stands (after start-up, before a step).
StepOutputs currentOutputs();

// A recording played through the driver as a platform fed it: resizes
// reach the drawing too, every other input is queued for the game, and the
// session ends when the game asks to.
class DriverReplayTarget : public ReplayTarget {
public:
    explicit DriverReplayTarget(Pictures& pictures)
        : pictures_(pictures)
    {
    }
    void apply(const Input& in) override;
    void startUp(int width, int height) override;
    void step() override;
    bool ended() const override { return ended_; }

protected:
    // For a target that takes its steps itself: the session ends when a
    // step quit.
    void stepped(const StepOutputs& out)
    {
        ended_ = ended_ || out.quit;
    }

private:
    Pictures& pictures_;
    bool ended_ = false;
};

} // namespace stompwick
