// Gamepads through SDL's game-controller layer, and nothing else of SDL:
// no window, no video, no sound. What the pads do goes to the core's pad
// tracker (platform/pad_tracker.h), which hands the game its inputs. Any
// desktop platform takes its pads from here (the FLTK window does; an SDL
// window would too).
#pragma once

#include <map>

#include "platform/pad_tracker.h"

namespace stompwick {

class Gamepads {
public:
    Gamepads() = default;
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Starts SDL's game-controller subsystem; false (reported once) if it
    // cannot, and the game plays on without gamepads.
    bool start();
    void stop();

    // Takes what happened since the last call: pads plugged in or out,
    // buttons, sticks and triggers.
    void poll();

    int connected() const { return static_cast<int>(controllers_.size()); }

private:
    bool started_ = false;
    std::map<int, void*> controllers_; // SDL_GameController by SDL's instance id
    PadTracker tracker_;
};

} // namespace stompwick
