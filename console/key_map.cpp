/*
 * Translates a curses key number by a chain of tests in which the first match wins, so special
 * bytes are picked out before the general byte range and the table is searched last.
 */
#include "console/key_map.h"

#include <curses.h>

#include "console/keys.h"

namespace km475 {
namespace {

constexpr int kLineFeed = 10;
constexpr int kCarriageReturn = 13;
constexpr int kAsciiDelete = 127;
constexpr int kLastByte = 255;

struct NamedKey {
  int curses_key;
  int code;
};

constexpr NamedKey kNamedKeys[] = {
    {KEY_UP, key::kUp},       {KEY_DOWN, key::kDown},           {KEY_LEFT, key::kLeft},
    {KEY_RIGHT, key::kRight}, {KEY_HOME, key::kHome},           {KEY_END, key::kEnd},
    {KEY_PPAGE, key::kPgUp},  {KEY_NPAGE, key::kPgDn},          {KEY_IC, key::kIns},
    {KEY_DC, key::kDel},      {KEY_BACKSPACE, key::kBackspace}, {KEY_BTAB, key::kShiftTab},
    {KEY_ENTER, key::kEnter},
};

}  // namespace

int map_terminal_key(int curses_key, const ExtendedKeyCodes& extended) {
  // Negative values must leave here: they would pass the byte test below, and an absent extended
  // code of -1 could match.
  if (curses_key == KEY_RESIZE || curses_key < 0) return key::kNone;
  if (curses_key == kLineFeed || curses_key == kCarriageReturn) return key::kEnter;
  if (curses_key == kAsciiDelete) return key::kBackspace;
  // Control bytes pass unchanged too, as 9 is already key::kTab and 27 key::kEsc.
  if (curses_key <= kLastByte) return curses_key;  // NUL included: code 0
  if (curses_key == extended.ctrl_end) return key::kCtrlEnd;
  if (curses_key == extended.ctrl_home) return key::kCtrlHome;
  for (const NamedKey& named : kNamedKeys) {
    if (named.curses_key == curses_key) return named.code;
  }
  return key::kF1;
}

}  // namespace km475
