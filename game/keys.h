// The game's own key codes, the numbers every platform turns its keys
// into before the game sees them, and their names in the settings file.
// The codes are those of the common desktop virtual-key set (letters as
// their capitals), so that a recording's numbers read the same anywhere.
#pragma once

#include <string>

namespace stompwick {

// A key the platform has no code for. It still counts as a press.
constexpr int kKeyUnmapped = 0;
// Both Ctrl keys.
constexpr int kKeyCtrl = -5;
constexpr int kKeyBackspace = 8;
constexpr int kKeyTab = 9;
constexpr int kKeyEnter = 13;
constexpr int kKeyShift = 16;
constexpr int kKeyAlt = 18;
constexpr int kKeyEscape = 27;
constexpr int kKeySpace = 32;
constexpr int kKeyPageUp = 33;
constexpr int kKeyPageDown = 34;
constexpr int kKeyEnd = 35;
constexpr int kKeyHome = 36;
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;
constexpr int kKeyInsert = 45;
constexpr int kKeyDelete = 46;
constexpr int kKeyPad0 = 96;  // to 105, keypad 9
constexpr int kKeyF1 = 112;   // to 123, F12
constexpr int kKeyMinus = 189;
constexpr int kKeyEquals = 187;
constexpr int kKeyComma = 188;
constexpr int kKeyPeriod = 190;
constexpr int kKeySlash = 191;
constexpr int kKeyBracketLeft = 219;
constexpr int kKeyBracketRight = 221;

// A gamepad's controls share the codes: its buttons (in the order of the
// common game-controller layout: A, B, X, Y, Back, Guide, Start, the stick
// presses, the shoulders, the d-pad) from kPadButton0, and each direction
// of its sticks and each trigger from kPadAxisCodes, so that one binding
// table holds the keys and the pads alike.
constexpr int kPadButton0 = 1000;
constexpr int kPadButtonCount = 15;
constexpr int kPadA = kPadButton0 + 0;
constexpr int kPadB = kPadButton0 + 1;
constexpr int kPadX = kPadButton0 + 2;
constexpr int kPadY = kPadButton0 + 3;
constexpr int kPadBack = kPadButton0 + 4;
constexpr int kPadStart = kPadButton0 + 6;
constexpr int kPadLeftShoulder = kPadButton0 + 9;
constexpr int kPadRightShoulder = kPadButton0 + 10;
constexpr int kPadDpadUp = kPadButton0 + 11;
constexpr int kPadDpadDown = kPadButton0 + 12;
constexpr int kPadDpadLeft = kPadButton0 + 13;
constexpr int kPadDpadRight = kPadButton0 + 14;
// Axes as the same layout numbers them: left x, left y, right x, right y,
// left trigger, right trigger. A stick gives two codes (towards negative,
// towards positive), a trigger one.
constexpr int kPadAxisCount = 6;
constexpr int kPadAxisCodes = 1100;
constexpr int kPadLeftStickLeft = kPadAxisCodes + 0;
constexpr int kPadLeftStickRight = kPadAxisCodes + 1;
constexpr int kPadLeftStickUp = kPadAxisCodes + 2;
constexpr int kPadLeftStickDown = kPadAxisCodes + 3;
constexpr int kPadRightStickLeft = kPadAxisCodes + 4;
constexpr int kPadRightStickRight = kPadAxisCodes + 5;
constexpr int kPadRightStickUp = kPadAxisCodes + 6;
constexpr int kPadRightStickDown = kPadAxisCodes + 7;
constexpr int kPadLeftTrigger = kPadAxisCodes + 8;
constexpr int kPadRightTrigger = kPadAxisCodes + 9;

inline bool isPadCode(int code)
{
    return code >= kPadButton0 && code <= kPadRightTrigger;
}

// "Left", "F1", "A", "Keypad5", "PadA"; "" for a code without a name.
std::string keyName(int code);
// The name the keys' help shows the player, short enough for its table:
// "Left", "F1", "-" for Minus, "(A)" and "LS-up" for a pad's; "" where
// keyName has none.
std::string keyLabel(int code);
// The code of a name as keyName writes it (letters in either case);
// false for a name no key has.
bool keyFromName(const std::string& name, int& code);

} // namespace stompwick
