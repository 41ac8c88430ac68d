#pragma once
// An edit field on the text screen, opened on a text or a number variable.
//
// Kinds:
//   text, no picture   as wide as the text; any character with code 32..255 can be typed
//   text, picture      each "9" takes a digit; every other picture character is fixed: the
//                      cursor skips it and it is part of the stored text ("99/99/99")
//   number, picture    a row of "9"s, each taking a digit, "+" or "-"; the number is shown
//                      right-aligned in the picture's width ("*"s when it is wider) and read
//                      back as a number when the field stores (an untouched field keeps it)
// While open the field is drawn in the highlight colours with the cursor on the place being
// typed into. Typing overwrites (or, in insert mode, inserts) and moves right. Ins switches
// insert mode, which stays as set for later fields; whenever a field opens or Ins is pressed,
// row 0, column 60 shows "Ins" in insert mode and three blanks otherwise.
//
// Leaving (keyboard.last_key() is then the key that left):
//   Enter, PgUp, PgDn, Ctrl-End/Ctrl-W   store the edited value and leave
//   Esc                                  put back the value the field had when it was (last)
//                                        opened, store nothing, leave; also on a stop request
//   typing into the last place           store and leave, unless confirm mode is on
//   Up, Down, Tab, Shift-Tab, Ctrl-Home  store and open the same field again from its first
//                                        place; Esc then puts back this stored value
// On leaving the field shows the variable's value in the normal colours, the cursor is visible
// again only if it was before, and it goes to row 23, column 0.
//
// Editing keys inside the field: Left and Right move one place, skipping fixed places (Right
// can go just past the last place, where nothing can be typed); Home goes to the first place
// and End to the place after the last non-blank character; Backspace deletes the character
// before the cursor and Del the one under it, the following characters up to the next fixed
// character moving left; in insert mode typing pushes them right, the last one dropping out;
// Ctrl-Y blanks the field from the cursor to its end. With confirm mode on, the cursor stays on
// the last place once it is typed into, so another character replaces it. In a number field a
// digit or sign typed as the first key of an opening clears the old number first. Other keys
// (".", ",", function keys, characters a place does not take) change nothing.
#include <string>
#include <string_view>

#include "console/field_buffer.h"
#include "console/keyboard.h"
#include "console/screen.h"

namespace km475 {

class EditField {
 public:
  EditField(Screen& screen, Keyboard& keyboard);

  // With confirm mode on, a full field stays open until a leave key is pressed.
  void set_confirm(bool on);
  bool insert_mode() const;

  void edit_text(int row, int col, std::string& value, std::string_view picture = {});
  void edit_number(int row, int col, int& value, std::string_view picture);

 private:
  enum class Ending {
    kStore,    // store the edited value and leave
    kRestore,  // leave with the value the field was opened with
    kRestart,  // store and open the field again
  };

  // One opening of the field: reads keys until one ends it.
  Ending run(int row, int col, FieldBuffer& buffer, bool first_character_clears);
  void show_insert_mode();
  void leave(int row, int col, std::string_view shown, bool cursor_was_visible);

  Screen& screen_;
  Keyboard& keyboard_;
  bool confirm_ = false;
  bool insert_ = false;
};

}  // namespace km475
