/*
 * Reports a pad's buttons and axes to the game as changes only. Buttons go out at once, while axis
 * positions are stored until flush() compares them with the last ones sent.
 */
#include "platform/pad_tracker.h"

#include <cstdlib>


namespace stompwick {

void PadTracker::button(int pad, int control, bool down)
{
    if (control < 0 || control >= kPadButtonCount) {
        return;
    }
    // Indexing creates the pad at its first valid button, so known() holds from then on.
    bool& held = pads_[pad].held[control];
    if (held == down) {
        return;
    }
    held = down;
    const int code = kPadButton0 + control;
    // A release always reaches the game: the press it ends may have.
    if (down && divert_) {
        divert_(code);
    } else {
        send_(makeInput(down ? Input::kKey : Input::kKeyUp, code));
    }
}

void PadTracker::axis(int pad, int axis, int value)
{
    if (axis >= 0 && axis < kPadAxisCount) {
        pads_[pad].at[axis] = value;
    }
}

void PadTracker::send(Pad& pad, int axis, int value)
{
    const int before = pad.sent[axis];
    // Measured from the last sent value, so slow drift adds up: with a wobble of 5, after 100, 104
    // stays quiet and 105 goes out.
    if (value == before || (std::abs(value - before) < wobble_ && value != 0)) {
        return;
    }
    pad.sent[axis] = value;
    send_(makeInput(Input::kPadAxis, axis, value));
}

void PadTracker::gone(int pad)
{
    auto it = pads_.find(pad);
    if (it == pads_.end()) {
        return;
    }
    Pad& p = it->second;
    for (int control = 0; control < kPadButtonCount; ++control) {
        if (p.held[control]) {
            send_(makeInput(Input::kKeyUp, kPadButton0 + control));
        }
    }
    for (int axis = 0; axis < kPadAxisCount; ++axis) {
        send(p, axis, 0);
    }
    // Erased last, since `p` refers into this entry.
    pads_.erase(it);
}

void PadTracker::flush()
{
    if (divert_) {
        // Positions stay stored, so the first flush after the diversion sends where the sticks
        // then stand.
        return;
    }
    for (auto& [id, pad] : pads_) {
        for (int axis = 0; axis < kPadAxisCount; ++axis) {
            send(pad, axis, pad.at[axis]);
        }
    }
}

} // namespace stompwick
