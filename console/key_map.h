#pragma once
// Terminal keys (as curses reports them) to the program's key codes (console/keys.h).
//
// Arrows, Home, End, PgUp, PgDn, Ins, Del, Backspace, Shift-Tab, Enter, Tab and Esc give their
// codes; Ctrl-End and Ctrl-Home give theirs through the codes curses assigned to those keys at
// start (ExtendedKeyCodes). A byte 0-255 gives its own code (NUL, from Ctrl-Space or Ctrl-@, is the
// key with code 0), except that line feed gives Enter and DEL gives Backspace. Any other key
// curses names (function keys, keypad extras) gives key::kF1: a key press the program acts on
// nowhere except that it ends a "press any key" wait. A resize report and ERR give key::kNone:
// not a key.
namespace km475 {

struct ExtendedKeyCodes {
  int ctrl_end = -1;   // curses code of Ctrl-End ("kEND5"), -1 when the terminal has none
  int ctrl_home = -1;  // curses code of Ctrl-Home ("kHOM5")
};

int map_terminal_key(int curses_key, const ExtendedKeyCodes& extended);

}  // namespace km475
