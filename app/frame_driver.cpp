#include "app/frame_driver.h"

#include <cstdlib>

#include "game/frame_logic.h"
#include "game/game_state.h"
#include "game/level.h"
#include "game/recorder.h"
#include "game/sound.h"
#include "game/startup.h"
#include "render/blend.h"
#include "render/frame.h"
#include "render/gl_state.h"
#include "ui/overlays.h"

namespace stompwick {

namespace {

ExitHandler& exitHandler()
{
    static ExitHandler handler;
    return handler;
}

std::function<void()>& afterFrame()
{
    static std::function<void()> hook;
    return hook;
}

std::vector<Input>& afterStartUp()
{
    static std::vector<Input> inputs;
    return inputs;
}

void endProgram()
{
    if (exitHandler()) {
        exitHandler()();
        return;
    }
    std::exit(0);
}

} // namespace

void keyPressed(int code)
{
    queueInput(makeInput(Input::kKey, code));
}

void keyReleased(int code)
{
    queueInput(makeInput(Input::kKeyUp, code));
}

void pointerMoved(int x, int y)
{
    queueInput(makeInput(Input::kPointer, x, y));
}

void pointerLeft()
{
    queueInput(makeInput(Input::kLeave));
}

void buttonPressed()
{
    queueInput(makeInput(Input::kButtonPress));
}

void buttonReleased()
{
    queueInput(makeInput(Input::kButtonRelease));
}

void surfaceResized(int width, int height)
{
    queueInput(makeInput(Input::kResize, width, height));
    // The viewport is the drawing's, not the game's: it follows at once.
    setViewport(width, height);
}

void detailChosen(int detail)
{
    queueInput(makeInput(Input::kDetail, detail));
}

void nameChosen(const std::string& entry)
{
    queueInput(makeInput(Input::kName, 0, 0, entry));
}

void settingChosen(Setting setting, int value)
{
    queueInput(setInput(setting, value));
}

void bindingChosen(Action action, const std::vector<int>& keys)
{
    queueInput(bindInput(action, keys));
}

void surfaceReady()
{
    setFrameOverlays(&uiOverlays());
    // What came before start-up (the surface's size) is in place for it.
    applyQueuedInputs();
    GlStartupGraphics graphics;
    startUp(graphics);
    levelReset();
    recordStartUp();
    for (const Input& in : afterStartUp()) {
        queueInput(in);
    }
    afterStartUp().clear();
}

void queueAfterStartUp(std::vector<Input> inputs)
{
    afterStartUp() = std::move(inputs);
}

namespace {

BlendSnapshot& beforeLastStep()
{
    static BlendSnapshot snapshot;
    return snapshot;
}

} // namespace

namespace {

// One game step, drawn or not: the window between steps and the tool's
// --fps draw the step later through the blend, and must see the same game,
// the same sounds and the same recording as a step drawn at once.
void stepGame(bool draw)
{
    takeSnapshot(gameState(), beforeLastStep());
    simulateFrame();
    GameState& g = gameState();
    if (g.quitRequested) {
        endProgram();
        return;
    }
    // The game keeps the viewport the overlays were drawn in; nothing else
    // of the picture reaches it.
    if (draw) {
        applyFrameResult(g, drawFrame(g));
        flushGl();
    } else {
        applyFrameResult(g, undrawnFrameResult(g));
    }
    // The frame's sounds start with the picture that shows them, not a
    // frame later with the next frame's update.
    endSoundFrame();
    recordFrame();
    if (afterFrame()) {
        afterFrame()();
    }
}

} // namespace

void frameStep()
{
    stepGame(true);
}

void gameStep()
{
    stepGame(false);
}

void drawBetweenSteps(float fraction)
{
    GameState& g = gameState();
    {
        const BlendedPose pose(g, beforeLastStep(), fraction);
        drawFrame(g);
    }
    flushGl();
}

void setExitHandler(ExitHandler handler)
{
    exitHandler() = std::move(handler);
}

void setAfterFrame(std::function<void()> hook)
{
    afterFrame() = std::move(hook);
}

DriverReplayTarget::DriverReplayTarget()
{
    setExitHandler([this] { ended_ = true; });
}

DriverReplayTarget::~DriverReplayTarget()
{
    setExitHandler({});
}

void DriverReplayTarget::apply(const Input& in)
{
    if (in.kind == Input::kResize) {
        surfaceResized(in.a, in.b);
    } else {
        queueInput(in);
    }
}

void DriverReplayTarget::startUp(int width, int height)
{
    surfaceResized(width, height);
    surfaceReady();
}

void DriverReplayTarget::step()
{
    frameStep();
}

} // namespace stompwick
