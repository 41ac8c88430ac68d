#include "console/key_map.h"

#include <curses.h>
#include <gtest/gtest.h>

#include "console/keys.h"

namespace km475 {
namespace {

constexpr ExtendedKeyCodes kExtended{KEY_MAX + 7, KEY_MAX + 9};

struct Case {
  int curses_key;
  int code;
};

class KeyMapTest : public ::testing::TestWithParam<Case> {};

// Each terminal key gives the program's code for it.
TEST_P(KeyMapTest, MapsTheTerminalKeyToTheProgramCode) {
  EXPECT_EQ(map_terminal_key(GetParam().curses_key, kExtended), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMapTest,
    ::testing::Values(
        Case{KEY_UP, key::kUp}, Case{KEY_DOWN, key::kDown}, Case{KEY_LEFT, key::kLeft},
        Case{KEY_RIGHT, key::kRight}, Case{KEY_HOME, key::kHome}, Case{KEY_END, key::kEnd},
        Case{KEY_PPAGE, key::kPgUp}, Case{KEY_NPAGE, key::kPgDn}, Case{KEY_IC, key::kIns},
        Case{KEY_DC, key::kDel}, Case{KEY_BACKSPACE, key::kBackspace}, Case{127, key::kBackspace},
        Case{8, key::kBackspace}, Case{KEY_BTAB, key::kShiftTab}, Case{10, key::kEnter},
        Case{13, key::kEnter}, Case{KEY_ENTER, key::kEnter}, Case{9, key::kTab},
        Case{27, key::kEsc}, Case{23, key::kCtrlW}, Case{KEY_MAX + 7, key::kCtrlEnd},
        Case{KEY_MAX + 9, key::kCtrlHome}, Case{29, key::kCtrlHome},
        // Printable keys and 8-bit bytes are their own codes.
        Case{' ', ' '}, Case{'0', '0'}, Case{'E', 'E'}, Case{'r', 'r'}, Case{'~', '~'},
        Case{128, 128}, Case{0xA4, 0xA4}, Case{255, 255},
        // NUL (Ctrl-Space, Ctrl-@) is a key like any other, with code 0.
        Case{0, key::kNul},
        // Keys the program does not use end a "press any key" wait like F1.
        Case{KEY_F(1), key::kF1}, Case{KEY_F(12), key::kF1}, Case{KEY_MAX + 8, key::kF1},
        // Not keys at all.
        Case{KEY_RESIZE, key::kNone}, Case{ERR, key::kNone}));

// Without Ctrl-End and Ctrl-Home in the terminal, their absent codes match no key.
TEST(KeyMapWithoutExtendedKeys, UnknownExtendedCodesMatchNothing) {
  const ExtendedKeyCodes none;
  EXPECT_EQ(map_terminal_key(KEY_MAX + 7, none), key::kF1);
  EXPECT_EQ(map_terminal_key(KEY_UP, none), key::kUp);
}

}  // namespace
}  // namespace km475
