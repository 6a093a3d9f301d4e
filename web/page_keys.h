// The browser's key numbers (KeyboardEvent.keyCode) into the game's codes
// (game/keys.h). The game's codes are the desktop's virtual keys, which
// the browsers' key numbers follow for almost every key.
#pragma once

#include "game/keys.h"

namespace stompwick {

// A table and nothing else: the Ctrl rule (every press while Ctrl is held
// is the attack) is the core's (platform/frame_driver.h).
inline int gameKeyCode(int keyCode)
{
    if (keyCode == 17) {
        return kKeyCtrl;
    }
    if ((keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= '0' && keyCode <= '9')) {
        return keyCode;
    }
    switch (keyCode) {
    // Firefox numbers these two keys its own way.
    case 173: return kKeyMinus;
    case 61: return kKeyEquals;
    case kKeySpace:
    case kKeyBackspace:
    case kKeyTab:
    case kKeyEnter:
    case kKeyShift:
    case kKeyAlt:
    case 19: // Pause
    case 20: // Caps Lock
    case kKeyEscape:
    case kKeyMinus:
    case kKeyEquals:
    case kKeyComma:
    case kKeyPeriod:
    case kKeySlash:
    case kKeyBracketLeft:
    case kKeyBracketRight:
        return keyCode;
    default:
        break;
    }
    if ((keyCode >= kKeyPageUp && keyCode <= kKeyDown) || keyCode == kKeyInsert || keyCode == kKeyDelete ||
        (keyCode >= kKeyPad0 && keyCode <= 111) || (keyCode >= kKeyF1 && keyCode <= kKeyF1 + 11)) {
        return keyCode;
    }
    return kKeyUnmapped;
}

// Keys the browser keeps for itself (reload, full screen, its tools, and
// Escape, which leaves full screen and lets the pointer go): the game sees
// them, and the browser still does its part.
inline bool browserKeepsKey(int keyCode)
{
    return keyCode == kKeyEscape || keyCode == 116 || keyCode == 122 || keyCode == 123; // F5, F11, F12
}

} // namespace stompwick
