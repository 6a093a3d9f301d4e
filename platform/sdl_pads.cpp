/*
 * Feeds SDL's controller events to the pad tracker. start brings up the subsystem, poll drains the
 * event queue and keeps the map of open controllers in step with the pads plugged in, and stop
 * tells the tracker each pad is gone before closing it. poll and stop do nothing unless start
 * succeeded.
 */
#include "platform/sdl_pads.h"

#include <SDL.h>

#include <string>

#include "game/report.h"

namespace stompwick {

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
    // Set before the subsystem starts, which is when SDL reads such hints.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        reportError(std::string("Gamepads are not available: ") + SDL_GetError());
        return false;
    }
    started_ = true;
    return true;
}

void Gamepads::stop()
{
    if (!started_) {
        return;
    }
    for (auto& [id, controller] : controllers_) {
        tracker_.gone(id);
        SDL_GameControllerClose(static_cast<SDL_GameController*>(controller));
    }
    controllers_.clear();
    // Comes after every controller is closed, as the handles belong to the subsystem.
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started_ = false;
}

void Gamepads::poll()
{
    if (!started_) {
        return;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index, while the other events carry the instance id, so the
            // id is asked for once the pad is open.
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                if (!controllers_.emplace(id, c).second) {
                    // Opening an open pad again only adds a reference, which this gives back.
                    SDL_GameControllerClose(c); // already open
                }
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
                tracker_.gone(it->first);
                SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
                controllers_.erase(it);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (controllers_.count(e.cbutton.which) != 0) {
                tracker_.button(e.cbutton.which, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (controllers_.count(e.caxis.which) != 0) {
                tracker_.axis(e.caxis.which, e.caxis.axis, e.caxis.value);
            }
            break;
        default:
            break;
        }
    }
    // Called once the queue is empty, so the tracker has seen the whole batch.
    tracker_.flush();
}

} // namespace stompwick
