// Turns the toolkit's key numbers into the game's key codes (game/keys.h).
// A pure function of plain ints so that it can be tested without a
// display; <FL/Enumerations.H> only brings constants.
#pragma once

#include <FL/Enumerations.H>

#include "game/keys.h"

namespace stompwick {

// A table and nothing else: the Ctrl rule (every press while Ctrl is held
// is the attack) is the core's (platform/frame_driver.h).
inline int virtualKeyCode(int fltkKey)
{
    if (fltkKey == FL_Control_L || fltkKey == FL_Control_R) {
        return kKeyCtrl;
    }
    if (fltkKey >= 'a' && fltkKey <= 'z') {
        return fltkKey - 'a' + 'A';
    }
    if ((fltkKey >= 'A' && fltkKey <= 'Z') || (fltkKey >= '0' && fltkKey <= '9') || fltkKey == ' ') {
        return fltkKey;
    }
    if (fltkKey >= FL_KP + '0' && fltkKey <= FL_KP + '9') {
        return 96 + (fltkKey - (FL_KP + '0'));
    }
    if (fltkKey >= FL_F + 1 && fltkKey <= FL_F + 12) {
        return 112 + (fltkKey - (FL_F + 1));
    }
    switch (fltkKey) {
    case FL_Escape: return 27;
    case FL_Left: return 37;
    case FL_Up: return 38;
    case FL_Right: return 39;
    case FL_Down: return 40;
    case FL_KP + '*': return 106;
    case FL_KP + '+': return 107;
    case FL_KP + ',': return 108;
    case FL_KP + '-': return 109;
    case FL_KP + '.': return 110;
    case FL_KP + '/': return 111;
    case FL_BackSpace: return 8;
    case FL_Tab: return 9;
    case FL_Enter:
    case FL_KP_Enter: return 13;
    case FL_Shift_L:
    case FL_Shift_R: return 16;
    case FL_Alt_L:
    case FL_Alt_R: return 18;
    case FL_Pause: return 19;
    case FL_Caps_Lock: return 20;
    case FL_Page_Up: return 33;
    case FL_Page_Down: return 34;
    case FL_End: return 35;
    case FL_Home: return 36;
    case FL_Insert: return 45;
    case FL_Delete: return 46;
    case '-': return kKeyMinus;
    case '=': return kKeyEquals;
    case ',': return kKeyComma;
    case '.': return kKeyPeriod;
    case '/': return kKeySlash;
    case '[': return kKeyBracketLeft;
    case ']': return kKeyBracketRight;
    default: return kKeyUnmapped;
    }
}

} // namespace stompwick
