// Gamepads for every platform: a platform tells the tracker what each pad
// holds now (SDL by its events, the browser by sampling the Gamepad API),
// and the tracker hands the game what changed, as its own inputs
// (game/keys.h's pad codes and pad-axis inputs); what they mean is the
// game's.
#pragma once

#include <array>
#include <functional>
#include <map>

#include "game/keys.h"
#include "platform/frame_driver.h"

namespace stompwick {

class PadTracker {
public:
    // A stick's move smaller than `wobble` is no input (the browser's pads
    // wobble by a few units at rest; SDL reports real moves only). A stick
    // let go to the middle always is one.
    // The inputs go to `send`: the game's queue, unless a test listens.
    explicit PadTracker(int wobble = 0, std::function<void(const Input&)> send = queue)
        : wobble_(wobble)
        , send_(std::move(send))
    {
    }

    // A pad's button (the game's control, 0 .. kPadButtonCount - 1) is
    // down or up now. A change reaches the game at once, so that a press
    // and its release within one poll both count.
    void button(int pad, int control, bool down);
    // A pad's axis (0 .. kPadAxisCount - 1) stands at `value` now.
    void axis(int pad, int axis, int value);
    // The pad is gone: it lets go of everything it held.
    void gone(int pad);
    bool known(int pad) const { return pads_.count(pad) != 0; }
    int count() const { return static_cast<int>(pads_.size()); }

    // The axes that moved since they were last sent, once a poll: a stick
    // sends many small moves a frame, and only where it stands counts.
    void flush();

    // While set, the pads belong to a dialog waiting for a key: a button
    // pressed goes to `take` and the game sees no press (a stick held
    // meanwhile reaches it when the dialog lets go). Empty lets go.
    void divert(std::function<void(int code)> take) { divert_ = std::move(take); }

private:
    struct Pad {
        std::array<bool, kPadButtonCount> held{};
        std::array<int, kPadAxisCount> at{};
        std::array<int, kPadAxisCount> sent{};
    };
    void send(Pad& pad, int axis, int value);

    int wobble_;
    std::function<void(const Input&)> send_;
    std::map<int, Pad> pads_;
    std::function<void(int)> divert_;
};

} // namespace stompwick
