// Gamepads through SDL's game-controller layer, and nothing else of SDL:
// no window, no video, no sound. Their buttons, sticks and triggers reach
// the game as its own inputs (game/keys.h's pad codes and pad-axis
// inputs), queued like the keyboard's; what they mean is the game's.
#pragma once

#include <map>
#include <vector>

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
    // buttons, sticks and triggers. A pad that goes lets go of what it held.
    void poll();

    int connected() const { return static_cast<int>(pads_.size()); }

private:
    struct Pad {
        void* controller = nullptr; // SDL_GameController
        std::vector<int> held;      // the button codes it holds down
        int axes[6] = {};
    };
    bool started_ = false;
    std::map<int, Pad> pads_; // by SDL's instance id
};

} // namespace stompwick
