#include "app/frame_driver.h"

#include <cstdlib>

#include "game/frame_logic.h"
#include "game/game_state.h"
#include "game/high_scores.h"
#include "game/level.h"
#include "game/recorder.h"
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

void endProgram()
{
    if (exitHandler()) {
        exitHandler()();
        return;
    }
    std::exit(0);
}

void startGame(GameState& g, int monsterType)
{
    g.playing = 1;
    g.choosing = 0;
    g.player.type = monsterType;
    levelReset();
}

// Keys that work only while no game is played.
void attractKeys(GameState& g, int code)
{
    switch (code) {
    case kKeySpace:
        g.choosing = 1;
        break;
    case '6':
        startGame(g, kGoogelon);
        break;
    case '7':
        startGame(g, kTechs);
        break;
    case '8':
        startGame(g, kVapour);
        break;
    case '9':
        startGame(g, kFlutter);
        break;
    default:
        break;
    }
}

void turnPlayer(GameState& g, float steer)
{
    g.steer = steer;
    g.player.heading -= static_cast<int>(steer * g.player.turnRate);
    g.keyTurned = 1;
}

void movementKeys(GameState& g, int code)
{
    switch (code) {
    case kKeyLeft:
        turnPlayer(g, -0.5f);
        break;
    case kKeyRight:
        turnPlayer(g, 0.5f);
        break;
    case kKeyUp:
        g.keyForward = 1;
        break;
    case kKeyDown:
        g.keyBackward = 1;
        break;
    case 'A':
    case 'a':
        g.player.tilt += 15;
        break;
    case 'Z':
    case 'z':
        g.player.tilt -= 15;
        break;
    default:
        break;
    }
}

void viewKeys(GameState& g, int code)
{
    switch (code) {
    case '1':
        g.view = kMonsterView;
        break;
    case '2':
        g.view = kOverview;
        if (g.previousView != kOverview) {
            g.cameraAzimuth = g.savedAzimuth;
            g.cameraElevation = g.savedElevation;
        }
        break;
    case '3':
        g.view = kArmyView;
        break;
    case '4':
        g.view = kMapView;
        break;
    case 'I':
    case 'i':
        g.cameraElevation -= 8;
        break;
    case 'K':
    case 'k':
        g.cameraElevation += 8;
        break;
    case 'J':
    case 'j':
        g.cameraAzimuth += 8;
        break;
    case 'L':
    case 'l':
        g.cameraAzimuth -= 8;
        break;
    default:
        break;
    }
}

// A toggle accepts a press only when the clock shows a second at least two
// later than the last accepted one, so a held key does not flicker it.
bool toggleAccepted(const GameState& g, long& lastAccepted)
{
    if (lastAccepted + 1 < g.now) {
        lastAccepted = g.now;
        return true;
    }
    return false;
}

void generalKeys(GameState& g, int code)
{
    switch (code) {
    case kKeyEscape:
        endProgram();
        break;
    case 'D':
    case 'd':
        if (toggleAccepted(g, g.lastDetailKey)) {
            g.detail = g.detail + 1 == 3 ? kDetailVector : g.detail + 1;
            applyDetailRasterState(g.detail);
        }
        break;
    case 'M':
    case 'm':
        if (toggleAccepted(g, g.lastMusicKey)) {
            g.musicOn = !g.musicOn;
        }
        break;
    case 'P':
    case 'p':
        if (toggleAccepted(g, g.lastPauseKey)) {
            g.paused = !g.paused;
        }
        break;
    case 'S':
    case 's':
        if (toggleAccepted(g, g.lastSoundKey)) {
            g.soundOn = !g.soundOn;
        }
        break;
    case 'Q':
    case 'q':
        if (g.mapScale > 1) {
            --g.mapScale;
        }
        break;
    case 'W':
    case 'w':
        if (g.mapScale < 45) {
            ++g.mapScale;
        }
        break;
    case kKeyCtrlHeld:
        g.player.attacking = 1;
        break;
    default:
        break;
    }
}

} // namespace

int keyPressed(int code)
{
    recordInput(makeInput(Input::kKey, code));
    GameState& g = gameState();
    if (g.playing == 0) {
        attractKeys(g, code);
    }
    if (g.playing == 1 && g.paused == 0) {
        movementKeys(g, code);
    }
    if (g.playing == 1) {
        viewKeys(g, code);
    }
    generalKeys(g, code);
    return 1;
}

void keyReleased()
{
    recordInput(makeInput(Input::kRelease));
    gameState().player.attacking = 0;
}

void pointerMoved(int x, int y)
{
    recordInput(makeInput(Input::kPointer, x, y));
    GameState& g = gameState();
    g.mouseX = x;
    g.mouseY = y;
}

void buttonPressed()
{
    recordInput(makeInput(Input::kButtonPress));
    GameState& g = gameState();
    if (g.playing == 1 && g.paused == 0) {
        g.player.attacking = 1;
    }
}

void buttonReleased()
{
    recordInput(makeInput(Input::kButtonRelease));
    GameState& g = gameState();
    if (g.playing == 1) {
        g.player.attacking = 0;
    }
}

void surfaceResized(int width, int height)
{
    recordInput(makeInput(Input::kResize, width, height));
    GameState& g = gameState();
    g.windowWidth = width;
    g.windowHeight = height;
    setViewport(width, height);
}

void detailChosen(int detail)
{
    recordInput(makeInput(Input::kDetail, detail));
    gameState().detail = detail;
}

void nameChosen(const std::string& entry)
{
    recordInput(makeInput(Input::kName, 0, 0, entry));
    GameState& g = gameState();
    g.playerName = acceptedName(g.playerName, entry, kPlayerNameMax);
}

void surfaceReady()
{
    setFrameOverlays(&uiOverlays());
    GlStartupGraphics graphics;
    startUp(graphics);
    levelReset();
    recordStartUp();
}

namespace {

BlendSnapshot& beforeLastStep()
{
    static BlendSnapshot snapshot;
    return snapshot;
}

} // namespace

void frameStep()
{
    takeSnapshot(gameState(), beforeLastStep());
    simulateFrame();
    GameState& g = gameState();
    // The game keeps the viewport the overlays were drawn in; nothing else
    // of the picture reaches it.
    applyFrameResult(g, drawFrame(g));
    flushGl();
    recordFrame();
}

void gameStep()
{
    takeSnapshot(gameState(), beforeLastStep());
    simulateFrame();
    GameState& g = gameState();
    applyFrameResult(g, undrawnFrameResult(g));
    recordFrame();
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

} // namespace stompwick
