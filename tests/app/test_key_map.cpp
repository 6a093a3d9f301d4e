#include "app/key_map.h"
#include "game/high_scores.h"

#include <gtest/gtest.h>

#include <string>

namespace stompwick {
namespace {

struct KeyCase {
    int fltkKey;
    int code;
};

TEST(KeyMap, KeysArriveAsVirtualKeyCodes)
{
    const KeyCase cases[] = {
        { FL_Escape, 27 },
        { ' ', 32 },
        { FL_Left, 37 },
        { FL_Up, 38 },
        { FL_Right, 39 },
        { FL_Down, 40 },
        { '0', 48 },
        { '6', 54 },
        { '9', 57 },
        // Letters arrive in upper case whatever the shift state.
        { 'a', 65 },
        { 'p', 80 },
        { 'z', 90 },
        { 'A', 65 },
        { 'Z', 90 },
        // The keypad and the function keys share the lower-case letter
        // codes: F1 acts as P, keypad 9 as I.
        { FL_KP + '0', 96 },
        { FL_KP + '9', 105 },
        { FL_KP + '*', 106 },
        { FL_KP + '+', 107 },
        { FL_KP + '-', 109 },
        { FL_KP + '.', 110 },
        { FL_KP + '/', 111 },
        { FL_F + 1, 112 },
        { FL_F + 12, 123 },
        { FL_Enter, 13 },
        { FL_KP_Enter, 13 },
        { FL_Shift_L, 16 },
        // The volume keys' punctuation has codes of its own.
        { '-', kKeyMinus },
        { '=', kKeyEquals },
        { '[', kKeyBracketLeft },
        { ']', kKeyBracketRight },
        { '/', kKeySlash },
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(virtualKeyCode(c.fltkKey), c.code) << "FLTK key 0x" << std::hex << c.fltkKey;
    }
}

TEST(KeyMap, KeysWithoutACodeDoNotLandOnACommand)
{
    // F13 would otherwise run into the codes after F12, and the other
    // keys must not alias letters, digits or any bound key.
    const int keys[] = { FL_F + 13, FL_Menu, FL_Num_Lock, ';', '\'', '`', FL_Volume_Up };
    for (int key : keys) {
        EXPECT_EQ(virtualKeyCode(key), kKeyUnmapped) << "FLTK key 0x" << std::hex << key;
    }
}

TEST(KeyMap, TheCtrlKeysAreTheAttack)
{
    // The rule for the other keys while Ctrl is held is the core's
    // (tests/platform/test_keys.cpp).
    EXPECT_EQ(virtualKeyCode(FL_Control_L), kKeyCtrl);
    EXPECT_EQ(virtualKeyCode(FL_Control_R), kKeyCtrl);
}

TEST(NameEntry, KeepsTheFirstTenCharactersAndTheOldNameForAnEmptyEntry)
{
    struct Case {
        const char* entry;
        const char* kept;
    };
    const Case cases[] = {
        { "Rex", "Rex" },
        { "", "Anonymous" },
        { "ABCDEFGHIJ", "ABCDEFGHIJ" },
        { "ABCDEFGHIJKLMNOP", "ABCDEFGHIJ" },
        // Ten characters, not ten bytes: a cut never splits a character.
        { "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
          "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9" },
        { "ABCDEFGHI\xE2\x82\xAC" "Z", "ABCDEFGHI\xE2\x82\xAC" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(acceptedName("Anonymous", c.entry, 10), c.kept) << "entry \"" << c.entry << "\"";
    }
}

} // namespace
} // namespace stompwick
