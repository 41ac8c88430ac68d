#pragma once
// The text of an open edit field and the place being typed into, without any drawing.
//
// A field is a row of places. A fixed place holds its character for good; every other place
// takes the characters of its kind. The cursor is on a place that can be typed into, or just
// after the last one (reached with Right or End; nothing can be typed there, Backspace deletes
// the last character). Deleting and inserting move only the characters of the
// run of typeable places around the cursor, so the fixed characters between the runs (the "/" of
// "99/99/99") never move and no character crosses them.
#include <string>
#include <vector>

namespace km475 {

enum class PlaceKind {
  kFixed,
  kDigit,         // 0..9
  kDigitOrSign,   // 0..9, "+" and "-"
  kAnyCharacter,  // codes 32..255
};

class FieldBuffer {
 public:
  enum class Typed {
    kRefused,     // the character does not fit the place; nothing changed
    kMoved,       // stored, the cursor moved to the next place
    kFilledLast,  // stored into the last place; the cursor stays there
  };

  // text is cut or filled with blanks to one character per place.
  FieldBuffer(std::vector<PlaceKind> places, std::string text);

  const std::string& text() const { return text_; }
  // The place (0-based column within the field) the cursor is on; one past the last typeable
  // place when the cursor is after it, 0 in a field without typeable places.
  int cursor_place() const;
  bool at_first_place() const { return slot_ == 0; }

  // Stores the character with key code `code` at the cursor, overwriting or inserting.
  Typed type(int code, bool insert);
  void left();
  void right();
  void home();
  // To the place after the last non-blank character.
  void end();
  // Deletes the character before the cursor and moves there.
  void backspace();
  // Deletes the character under the cursor.
  void del();
  // Blanks every typeable place from the cursor to the end of the field.
  void clear_rest();
  // Blanks every typeable place and goes to the first.
  void clear_all();

 private:
  bool accepts(PlaceKind kind, int code) const;
  // The last place of the run of typeable places that `place` belongs to.
  std::size_t run_end(std::size_t place) const;
  void delete_at(std::size_t place);
  std::size_t place_of(std::size_t slot) const { return typeable_[slot]; }
  bool past_end() const { return slot_ == typeable_.size(); }

  std::vector<PlaceKind> places_;
  std::string text_;
  std::vector<std::size_t> typeable_;  // the typeable places in order
  std::size_t slot_ = 0;  // index into typeable_ of the cursor's place; its size after the last
};

}  // namespace km475
