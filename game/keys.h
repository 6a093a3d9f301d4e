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

// "Left", "F1", "A", "Keypad5"; "" for a code without a name.
std::string keyName(int code);
// The code of a name as keyName writes it (letters in either case);
// false for a name no key has.
bool keyFromName(const std::string& name, int& code);

} // namespace stompwick
