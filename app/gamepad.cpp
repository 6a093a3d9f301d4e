/*
 * Opens game controllers as SDL reports them and turns their events into queued key and pad-axis
 * inputs for the game. Polling does nothing until start has succeeded, and stop closes what is
 * open. Each open pad keeps its held buttons and last axis values, so that unplugging it can undo
 * them.
 */
#include "app/gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "app/frame_driver.h"
#include "game/report.h"

namespace stompwick {

namespace {

void axisMoved(int axis, int value)
{
    queueInput(makeInput(Input::kPadAxis, axis, value));
}

} // namespace

Gamepads::~Gamepads()
{
    stop();
}

bool Gamepads::start()
{
    if (started_) {
        return true;
    }
    // The game's own signal handling stays the game's, and pads are read
    // whichever window has the focus: SDL has none of its own here.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // SDL reads the signal hint while it starts, so the hint has to be set before this call.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        reportError(std::string("Gamepads are not available: ") + SDL_GetError());
        return false;
    }
    // Set only on success, so a failed start can be tried again and stop never quits a subsystem
    // that did not start.
    started_ = true;
    return true;
}

void Gamepads::stop()
{
    if (!started_) {
        return;
    }
    for (auto& [id, pad] : pads_) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.controller));
    }
    pads_.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started_ = false;
}

void Gamepads::poll()
{
    if (!started_) {
        return;
    }
    // A stick sends many small moves a frame: only the last of each axis
    // reaches the game, once a poll.
    int lastAxis[kPadAxisCount];
    // The marker for "no move" lies outside SDL's axis range of -32768 to 32767. Zero would not
    // do, as a stick back at rest must be reported.
    std::fill(std::begin(lastAxis), std::end(lastAxis), -100000);
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                // The added event carries a device index, while the later events carry the
                // instance id, so the map is keyed by the id.
                const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                if (pads_.count(id) != 0) {
                    SDL_GameControllerClose(c); // already open
                } else {
                    pads_[id].controller = c;
                }
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = pads_.find(e.cdevice.which);
            if (it == pads_.end()) {
                break;
            }
            for (int code : it->second.held) {
                keyReleased(code);
            }
            // Only axes left off zero are centred, through the same array as ordinary moves; a
            // later move of that axis by another pad in this poll replaces the zero.
            for (int axis = 0; axis < kPadAxisCount; ++axis) {
                if (it->second.axes[axis] != 0) {
                    lastAxis[axis] = 0;
                }
            }
            SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second.controller));
            pads_.erase(it);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto it = pads_.find(e.cbutton.which);
            if (it == pads_.end() || e.cbutton.button >= kPadButtonCount) {
                break;
            }
            const int code = kPadButton0 + e.cbutton.button;
            std::vector<int>& held = it->second.held;
            const auto at = std::find(held.begin(), held.end(), code);
            // The held list lets one press and one release through per button: a repeated down or
            // an up without its down is dropped.
            if (e.type == SDL_CONTROLLERBUTTONDOWN && at == held.end()) {
                held.push_back(code);
                keyPressed(code);
            } else if (e.type == SDL_CONTROLLERBUTTONUP && at != held.end()) {
                held.erase(at);
                keyReleased(code);
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto it = pads_.find(e.caxis.which);
            if (it == pads_.end() || e.caxis.axis >= kPadAxisCount) {
                break;
            }
            it->second.axes[e.caxis.axis] = e.caxis.value;
            // This slot is shared by all pads, so the latest event wins: moves of 100, 900 and
            // 4000 in one poll send just 4000.
            lastAxis[e.caxis.axis] = e.caxis.value;
            break;
        }
        default:
            break;
        }
    }
    // Axis inputs are queued after the button inputs of the same poll, whatever order the events
    // came in.
    for (int axis = 0; axis < kPadAxisCount; ++axis) {
        if (lastAxis[axis] != -100000) {
            axisMoved(axis, lastAxis[axis]);
        }
    }
}

} // namespace stompwick
