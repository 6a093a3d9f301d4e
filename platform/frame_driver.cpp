#include "platform/frame_driver.h"

#include "game/frame_logic.h"
#include "game/game_state.h"
#include "game/level.h"
#include "game/menu.h"
#include "game/recorder.h"
#include "game/sound.h"

namespace stompwick {

namespace {

std::vector<Input>& afterStartUp()
{
    static std::vector<Input> inputs;
    return inputs;
}

Settings& keptSettings()
{
    static Settings kept;
    return kept;
}

struct Surface {
    Pictures* pictures = nullptr;
    // The player quit: what the platform still sends until its loop ends
    // is no part of the session (nor of its recording).
    bool ended = false;
    // The size given before start-up, for the pictures when they come.
    bool sized = false;
    int width = 0, height = 0;
};

Surface& surface()
{
    static Surface s;
    return s;
}

StepOutputs outputsOf(const GameState& g)
{
    StepOutputs out;
    out.quit = g.quitRequested != 0;
    out.nameWanted = g.nameWanted != 0;
    out.screenshotWanted = g.screenshotWanted != 0;
    out.menuOpen = menuOpen(g);
    out.gameRunning = g.playing != 0 && g.player.dead == 0;
    out.dailyWanted = g.dailyWanted;
    out.playing = g.playing != 0;
    // The step the check of a recording takes for the game's end too.
    out.gameFinished = g.playing != 0 && g.player.dead != 0 && g.player.deathCounter == 1;
    out.marks.detail = detailValue(g.detail);
    out.marks.sound = g.soundOn != 0;
    out.marks.music = g.musicOn != 0;
    out.marks.soundAvailable = g.soundUnavailable == 0;
    out.marks.pointerSteering = g.pointerSteering != 0;
    out.marks.help = g.helpShown != 0;
    out.marks.view = viewValue(shownView(g));
    out.marks.pointerLock = g.pointerLock != 0;
    takeFromGame(keptSettings(), g);
    // Options the platform carries out (a window adds its own full screen).
    keptSettings().frameRate = g.frameRateCap;
    keptSettings().fullscreen = g.fullScreen;
    out.settings = keptSettings();
    return out;
}

// One game step, drawn or not: the pictures between steps and the tool's
// --fps draw the step later through the blend, and must see the same game,
// the same sounds and the same recording as a step drawn at once.
StepOutputs stepGame(bool drawn)
{
    Pictures& pictures = *surface().pictures;
    pictures.beforeStep(gameState());
    simulateFrame();
    GameState& g = gameState();
    if (g.quitRequested) {
        surface().ended = true;
        StepOutputs out;
        out.quit = true;
        return out;
    }
    pictures.afterStep(g, drawn);
    const StepOutputs out = outputsOf(g);
    g.screenshotWanted = 0;
    // The frame's sounds start with the picture that shows them, not a
    // frame later with the next frame's update.
    endSoundFrame();
    recordFrame();
    return out;
}

} // namespace

void queue(const Input& in)
{
    if (!surface().ended) {
        queueInput(in);
    }
}

void keyPressed(int code, bool ctrlHeld)
{
    queue(makeInput(Input::kKey, pressedCode(code, ctrlHeld)));
}

void keyReleased(int code, bool stillDown)
{
    if (!stillDown) {
        queue(makeInput(Input::kKeyUp, code));
    }
}

void characterTyped(int character)
{
    if (character >= 32 && character < 127) {
        queue(charInput(character));
    }
}

void sessionEndWanted()
{
    queue(setInput(Setting::quit, 1));
}

void focusLost()
{
    queue(makeInput(Input::kKeyUp, kKeyCtrl));
}

void pointerMoved(int x, int y)
{
    queue(makeInput(Input::kPointer, x, y));
}

void pointerLeft()
{
    queue(makeInput(Input::kLeave));
}

void buttonPressed()
{
    queue(makeInput(Input::kButtonPress));
}

void buttonReleased()
{
    queue(makeInput(Input::kButtonRelease));
}

// An id no recording could hold is no finger of the game's.
void touchBegan(int id, int x, int y)
{
    if (id >= 0 && id <= kMaxTouchId) {
        queue(touchInput(Input::kTouchDown, id, x, y));
    }
}

void touchMovedTo(int id, int x, int y)
{
    if (id >= 0 && id <= kMaxTouchId) {
        queue(touchInput(Input::kTouchMove, id, x, y));
    }
}

void touchEnded(int id)
{
    if (id >= 0 && id <= kMaxTouchId) {
        queue(touchInput(Input::kTouchUp, id));
    }
}

void surfaceResized(int width, int height)
{
    queue(makeInput(Input::kResize, width, height));
    Surface& s = surface();
    s.sized = true;
    s.width = width;
    s.height = height;
    if (s.pictures != nullptr) {
        s.pictures->resized(width, height);
    }
}

void detailChosen(int detail)
{
    queue(makeInput(Input::kDetail, detail));
}

void nameChosen(const std::string& entry)
{
    queue(makeInput(Input::kName, 0, 0, entry));
}

void settingChosen(Setting setting, int value)
{
    queue(setInput(setting, value));
}

void bindingChosen(Action action, const std::vector<int>& keys)
{
    queue(bindInput(action, keys));
}

void surfaceReady(Pictures& pictures)
{
    Surface& s = surface();
    s.pictures = &pictures;
    s.ended = false;
    if (s.sized) {
        pictures.resized(s.width, s.height);
    }
    // What came before start-up (the surface's size) is in place for it.
    applyQueuedInputs();
    pictures.startUp();
    levelReset();
    recordStartUp();
    for (const Input& in : afterStartUp()) {
        queueInput(in);
    }
    afterStartUp().clear();
}

void keepSettings(const Settings& kept)
{
    keptSettings() = kept;
    afterStartUp() = keptSettingsInputs(kept);
}

StepOutputs frameStep()
{
    return stepGame(true);
}

StepOutputs gameStep()
{
    return stepGame(false);
}

void drawBetweenSteps(float fraction)
{
    surface().pictures->between(gameState(), fraction);
}

StepOutputs currentOutputs()
{
    return outputsOf(gameState());
}

void DriverReplayTarget::apply(const Input& in)
{
    if (in.kind == Input::kResize) {
        surfaceResized(in.a, in.b);
    } else {
        queue(in);
    }
}

void DriverReplayTarget::startUp(int width, int height)
{
    surfaceResized(width, height);
    surfaceReady(pictures_);
}

void DriverReplayTarget::step()
{
    stepped(frameStep());
}

} // namespace stompwick
