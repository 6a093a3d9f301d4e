/*
 * Translates key codes to text and back. Letters, digits, keypad digits and function keys are
 * worked out from the code's range; the other named keys and the gamepad controls come from one
 * table. keyName is the base of the other two functions: keyLabel falls back on it, and
 * keyFromName inverts it by trying codes until the name matches. Nothing here keeps state between
 * calls.
 */
#include "game/keys.h"

#include <cctype>

namespace stompwick {

namespace {

struct NamedKey {
    int code;
    const char* name;           // as the settings file and recordings write it
    const char* label = nullptr; // what the keys' help shows, where not the name
};

// Each code and each name stands here once, as the searches stop at the first match. A row without
// a label shows its name to the player.
constexpr NamedKey kNamedKeys[] = {
    {kKeyCtrl, "Ctrl"},          {kKeyBackspace, "Backspace"}, {kKeyTab, "Tab"},
    {kKeyEnter, "Enter"},        {kKeyShift, "Shift"},        {kKeyAlt, "Alt"},
    {19, "Pause"},               {20, "CapsLock"},            {kKeyEscape, "Escape"},
    {kKeySpace, "Space"},        {kKeyPageUp, "PageUp"},      {kKeyPageDown, "PageDown"},
    {kKeyEnd, "End"},            {kKeyHome, "Home"},          {kKeyLeft, "Left"},
    {kKeyUp, "Up"},              {kKeyRight, "Right"},        {kKeyDown, "Down"},
    {kKeyInsert, "Insert"},      {kKeyDelete, "Delete"},      {106, "Keypad*"},
    {107, "Keypad+"},            {108, "Keypad,"},            {109, "Keypad-"},
    {110, "Keypad."},            {111, "Keypad/"},
    {kKeyMinus, "Minus", "-"},
    {kKeyEquals, "Equals", "="},
    {kKeyComma, "Comma", ","},
    {kKeyPeriod, "Period", "."},
    {kKeySlash, "Slash", "/"},
    {kKeyBracketLeft, "BracketLeft", "["},
    {kKeyBracketRight, "BracketRight", "]"},
    {kPadA, "PadA", "(A)"},
    {kPadB, "PadB", "(B)"},
    {kPadX, "PadX", "(X)"},
    {kPadY, "PadY", "(Y)"},
    {kPadBack, "PadBack", "Back"},
    {kPadButton0 + 5, "PadGuide", "Guide"},
    {kPadStart, "PadStart", "Start"},
    {kPadButton0 + 7, "PadLeftStick", "LS"},
    {kPadButton0 + 8, "PadRightStick", "RS"},
    {kPadLeftShoulder, "PadLeftShoulder", "LB"},
    {kPadRightShoulder, "PadRightShoulder", "RB"},
    {kPadDpadUp, "PadDpadUp", "D-up"},
    {kPadDpadDown, "PadDpadDown", "D-down"},
    {kPadDpadLeft, "PadDpadLeft", "D-left"},
    {kPadDpadRight, "PadDpadRight", "D-right"},
    {kPadLeftStickLeft, "PadLeftStickLeft", "LS-left"},
    {kPadLeftStickRight, "PadLeftStickRight", "LS-right"},
    {kPadLeftStickUp, "PadLeftStickUp", "LS-up"},
    {kPadLeftStickDown, "PadLeftStickDown", "LS-down"},
    {kPadRightStickLeft, "PadRightStickLeft", "RS-left"},
    {kPadRightStickRight, "PadRightStickRight", "RS-right"},
    {kPadRightStickUp, "PadRightStickUp", "RS-up"},
    {kPadRightStickDown, "PadRightStickDown", "RS-down"},
    {kPadLeftTrigger, "PadLeftTrigger", "LT"},
    {kPadRightTrigger, "PadRightTrigger", "RT"},
};

} // namespace

std::string keyName(int code)
{
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) {
        return std::string(1, static_cast<char>(code));
    }
    // Code 101 gives "Keypad5", as 101 - 96 = 5.
    if (code >= kKeyPad0 && code <= kKeyPad0 + 9) {
        return std::string("Keypad").append(std::to_string(code - kKeyPad0));
    }
    // Counts from one: code 123 gives "F12", as 123 - 112 + 1 = 12.
    if (code >= kKeyF1 && code <= kKeyF1 + 11) {
        return std::string("F").append(std::to_string(code - kKeyF1 + 1));
    }
    for (const NamedKey& k : kNamedKeys) {
        if (k.code == code) {
            return k.name;
        }
    }
    return "";
}

// Labels are for display only: keyFromName doesn't search them, so "-" is not read back as Minus.
std::string keyLabel(int code)
{
    for (const NamedKey& k : kNamedKeys) {
        if (k.code == code && k.label != nullptr) {
            return k.label;
        }
    }
    return keyName(code);
}

bool keyFromName(const std::string& name, int& code)
{
    // Only one-character names ignore case: "a" gives 65, but "left" doesn't match "Left". The
    // casts keep a negative char out of the ctype calls, where it would be undefined.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
        code = std::toupper(static_cast<unsigned char>(name[0]));
        return true;
    }
    // Starts at Ctrl's -5 and runs through keyName, so that the computed names, which have no
    // table row, are found too.
    for (int c = -5; c < 256; ++c) {
        if (c != kKeyUnmapped && keyName(c) == name) {
            code = c;
            return true;
        }
    }
    // The pad codes start at 1000, beyond the loop above, so their names are looked up directly.
    for (const NamedKey& k : kNamedKeys) {
        if (name == k.name) {
            code = k.code;
            return true;
        }
    }
    // An unknown name leaves `code` as the caller had it.
    return false;
}

} // namespace stompwick
