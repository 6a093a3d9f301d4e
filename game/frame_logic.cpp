/*
 * Advances the game by one frame, from the queued inputs to the camera that drawing follows. Input
 * becomes movement flags on the monsters, the autopilot runs over those it controls, and the
 * update comes after both. The Army eye is picked from the updated vehicles, and only then is the
 * view settled and written back to the shared game state, where the next frame starts from it.
 */
#include "game/frame_logic.h"

#include <algorithm>
#include <cmath>

#include "game/clock.h"
#include "game/game_state.h"
#include "game/geometry.h"
#include "game/input.h"
#include "game/simulation.h"
#include "game/sound.h"

namespace stompwick {

namespace {

void clearTargetInput(GameState& g)
{
    // The list's first node is a head and holds no target; an absent list is skipped.
    for (Target* t = g.targets ? g.targets->next : nullptr; t != nullptr; t = t->next) {
        t->monster.moved = 0;
        t->monster.forward = 0;
        t->monster.backward = 0;
        t->monster.attacking = 0;
    }
}

void steerByPointer(GameState& g)
{
    Monster& m = g.player;
    m.forward = g.keyForward ? 1 : 0;
    m.backward = g.keyBackward ? 1 : 0;
    if (g.playing && !g.paused && g.pointerSteering && !touchControlsShown(g) && g.pointerInside && g.windowWidth > 0 &&
        g.windowHeight > 0) {
        // Maps the pointer to -1 at the left edge and 1 at the right: x = 600 in a window 800 wide
        // gives 0.5.
        const float steer = (static_cast<float>(g.mouseX) / static_cast<float>(g.windowWidth) - 0.5f) * 2.0f;
        const float v = (static_cast<float>(g.mouseY) / static_cast<float>(g.windowHeight) - 0.5f) * 2.0f;
        g.steer = std::clamp(steer, -1.0f, 1.0f);
        const float forwardness = std::clamp(v, -1.0f, 1.0f);
        // The middle of the window is a dead zone: no turn between 40% and 60% of its width, no
        // walking between 35% and 65% of its height.
        if (std::fabs(g.steer) > 0.2f) {
            m.heading -= static_cast<int>(g.steer * m.turnRate);
            m.moved = 1;
        }
        if (forwardness > 0.3f) {
            m.backward = 1;
        } else if (forwardness < -0.3f) {
            m.forward = 1;
        }
    }
    // Key presses count for one frame and are dropped even while paused.
    g.keyForward = 0;
    g.keyBackward = 0;
    g.keyTurned = 0;
}

void pickArmyEye(GameState& g)
{
    // This height means that no vehicle was found; shownView tests for it, and the loop stops at
    // the first vehicle that replaces it.
    g.armyEyeHeight = -9999.0f;
    g.armyEyeAngle = 0.0f;
    g.armyEyeDistance = 0.0f;
    for (const Vehicle* v = g.tanks ? g.tanks->next : nullptr; v != nullptr && g.armyEyeHeight <= -9999.0f;
         v = v->next) {
        if (onPlane(v->x, v->z) && v->hitPoints >= 1 && v->distance < 10.0f) {
            g.armyEyeHeight = v->y + 0.4f;
            g.armyEyeAngle = v->heading + kPi;
            g.armyEyeDistance = v->distance + 1.5f;
        }
    }
}

void normaliseMonster(Monster& m)
{
    m.heading = wrapTenths(m.heading);
    m.tilt = std::clamp(m.tilt, -400, 400);
}

void normaliseAngles(GameState& g)
{
    g.cameraElevation = std::clamp(g.cameraElevation, 0.0f, 600.0f);
    g.cameraAzimuth = wrapTenths(g.cameraAzimuth);
    normaliseMonster(g.player);
    for (Target* t = g.targets ? g.targets->next : nullptr; t != nullptr; t = t->next) {
        normaliseMonster(t->monster);
    }
}

} // namespace

ViewCode shownView(const GameState& g)
{
    if (g.view == ViewCode::monster || g.view == ViewCode::map) {
        return g.view;
    }
    if (g.view == ViewCode::army && g.armyEyeHeight > -9999.0f) {
        return ViewCode::army;
    }
    return ViewCode::overview;
}

ViewResult cameraForView(const GameState& g, ViewCode view)
{
    switch (view) {
    case ViewCode::monster:
        // The world turns against the monster's heading, hence the minus; 360 tenths look down by
        // 36 degrees.
        return {ViewCode::monster, static_cast<float>(-g.player.heading), 360.0f};
    case ViewCode::army:
    case ViewCode::map:
        return {view, 0.0f, 0.0f};
    default:
        return {ViewCode::overview, g.cameraAzimuth, g.cameraElevation};
    }
}

void simulateFrame()
{
    applyQueuedInputs();
    GameState& g = gameState();
    Monster& m = g.player;
    // The session ends here; nothing more of it is simulated.
    if (g.quitRequested) {
        return;
    }

    clearTargetInput(g);
    if (!g.playing) {
        m.attacking = 0;
    }
    // Must come before steerByPointer, which clears keyTurned and may itself set moved.
    m.moved = g.keyTurned ? 1 : 0;
    steerByPointer(g);

    // The clock is read once and kept for the frame, paused or not, while gameFrame stands still
    // in a pause.
    g.now = clockSeconds();
    if (!g.paused) {
        g.gameFrame += 1;
    }
    if (m.dead) {
        g.playing = 0;
    }

    g.previousView = g.view;
    if (g.view == ViewCode::monster) {
        g.cameraAzimuth = static_cast<float>(-m.heading);
    } else if (g.view == ViewCode::overview) {
        // The Army and Map views set the camera angles to zero at the end of the frame, so the
        // Overview's are kept here.
        g.savedAzimuth = g.cameraAzimuth;
        g.savedElevation = g.cameraElevation;
    }

    // The autopilot plays the player's monster only while no game runs; a death has just cleared
    // playing, so m.dead is tested as well.
    if (!g.playing && !m.dead && !g.paused) {
        autopilot(m, 0.0f, 0.0f, m);
    }
    for (Target* t = g.targets ? g.targets->next : nullptr; t != nullptr; t = t->next) {
        autopilot(t->monster, t->x, t->z, t->monster);
    }

    if (!g.paused) {
        doUpdate();
    } else {
        pausedSoundFrame();
    }

    if (g.view == ViewCode::overview && !g.playing) {
        if (!g.paused) {
            // One degree a frame, a full circle in 360 frames; normaliseAngles below wraps it.
            g.cameraAzimuth += 10.0f;
        }
        g.cameraElevation = 300.0f;
    }

    pickArmyEye(g);
    normaliseAngles(g);

    // The camera is the game's to settle, so that a run without drawing
    // keeps the state the drawn one keeps; the frame only follows it.
    const ViewResult camera = cameraForView(g, shownView(g));
    // An Army view without a vehicle becomes the Overview in the state too, so it does not return
    // by itself when one comes near.
    g.view = camera.view;
    g.cameraAzimuth = camera.cameraAzimuth;
    g.cameraElevation = camera.cameraElevation;
}

} // namespace stompwick
