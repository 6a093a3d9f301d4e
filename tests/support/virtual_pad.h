// An SDL virtual game controller for the pad tests: plugged in when made,
// pulled out when gone or unplugged. SDL must be started with its game
// controllers (platform/sdl_pads.h does so).
#pragma once

#include <SDL.h>

#include "game/keys.h"

namespace stompwick::testing {

struct VirtualPad {
    int index = -1;
    SDL_Joystick* joystick = nullptr;

    explicit VirtualPad(const char* name = "stompwick test pad")
    {
        SDL_VirtualJoystickDesc desc {};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = name;
        index = SDL_JoystickAttachVirtualEx(&desc);
        if (index >= 0) {
            joystick = SDL_JoystickOpen(index);
        }
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void unplug()
    {
        if (joystick != nullptr) {
            SDL_JoystickClose(joystick);
            joystick = nullptr;
            SDL_JoystickDetachVirtual(index);
        }
    }
    void axis(SDL_GameControllerAxis a, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick, a, value); }
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0); }
    // A pad button by the game's code for it (game/keys.h).
    void control(int code, bool down) { button(static_cast<SDL_GameControllerButton>(code - kPadButton0), down); }
};

} // namespace stompwick::testing
