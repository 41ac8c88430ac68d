/*
 * Lets the user edit a text or a number in place on the text screen. Each edit call turns the
 * variable into a row of places and a text of the same width, then loops: it opens a FieldBuffer
 * on that text, has the key loop work on it, and stores the result unless the loop ended with Esc.
 * A restart key goes round again from the stored value, so a later Esc returns to that value and
 * not to the first one. Insert and confirm mode belong to the object and carry over from field to
 * field.
 */
#include "console/edit_field.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "console/field_buffer.h"
#include "console/form_layout.h"
#include "console/keys.h"
#include "text/text_ops.h"

namespace km475 {
namespace {

constexpr char kPictureDigit = '9';
constexpr char kBlank = ' ';
constexpr char kTooWideFill = '*';  // a number wider than its picture
constexpr std::string_view kInsertOn = "Ins";
// As wide as "Ins", so writing it erases the whole indicator.
constexpr std::string_view kInsertOff = "   ";

std::vector<PlaceKind> free_text_places(std::size_t width) {
  return std::vector<PlaceKind>(width, PlaceKind::kAnyCharacter);
}

// One place per picture character, so a place's index is also its column offset within the field.
std::vector<PlaceKind> text_picture_places(std::string_view picture) {
  std::vector<PlaceKind> places;
  for (const char c : picture)
    places.push_back(c == kPictureDigit ? PlaceKind::kDigit : PlaceKind::kFixed);
  return places;
}

// The value under the picture: its characters at the typeable places, the picture's own
// characters at the fixed ones.
std::string text_under_picture(const std::string& value, std::string_view picture) {
  // Value and picture are matched by position, separators included: "12345678" under "99/99/99"
  // gives "12/45/78". A value that is too short leaves blanks, so an empty one gives "  /  /  ".
  std::string text(picture);
  for (std::size_t i = 0; i < picture.size(); ++i) {
    if (picture[i] == kPictureDigit) text[i] = i < value.size() ? value[i] : kBlank;
  }
  return text;
}

// The number right-aligned in the field's width.
std::string number_text(int value, std::size_t width) {
  // In a width of 5, 42 becomes "   42" and 123456 becomes "*****".
  const std::string digits = std::to_string(value);
  if (digits.size() > width) return std::string(width, kTooWideFill);
  return std::string(width - digits.size(), kBlank) + digits;
}

// Clamps before the cast, because converting a double outside the range of int is undefined
// behaviour; a wide picture has room for such numbers.
int number_of(const std::string& text) {
  const double number = text::read_number(text);
  return static_cast<int>(std::clamp(number, static_cast<double>(std::numeric_limits<int>::min()),
                                     static_cast<double>(std::numeric_limits<int>::max())));
}

}  // namespace

EditField::EditField(Screen& screen, Keyboard& keyboard) : screen_(screen), keyboard_(keyboard) {}

void EditField::set_confirm(bool on) { confirm_ = on; }

bool EditField::insert_mode() const { return insert_; }

void EditField::show_insert_mode() {
  screen_.write(form_layout::kInsertIndicatorRow, form_layout::kInsertIndicatorCol,
                insert_ ? kInsertOn : kInsertOff, Colour::kNormal);
}

// Changes only the buffer; the caller decides from the returned ending whether the variable takes
// its text.
EditField::Ending EditField::run(int row, int col, FieldBuffer& buffer,
                                 bool first_character_clears) {
  show_insert_mode();
  bool untouched = true;  // no key but Ins read yet in this opening
  while (true) {
    screen_.write(row, col, buffer.text(), Colour::kHighlight);
    screen_.move_cursor(row, col + buffer.cursor_place());
    const int code = keyboard_.wait_key();
    const bool was_untouched = untouched;
    // Ins leaves the opening untouched, so Ins and then 5 still clears the old number, while Left
    // and then 5 edits it.
    untouched = untouched && code == key::kIns;
    switch (code) {
      case key::kEnter:
      case key::kPgUp:
      case key::kPgDn:
      case key::kCtrlEnd:
        return Ending::kStore;
      case key::kEsc:
        return Ending::kRestore;
      case key::kUp:
      case key::kDown:
      case key::kTab:
      case key::kShiftTab:
      case key::kCtrlHome:
        return Ending::kRestart;
      case key::kIns:
        insert_ = !insert_;
        show_insert_mode();
        break;
      case key::kLeft:
        buffer.left();
        break;
      case key::kRight:
        buffer.right();
        break;
      case key::kHome:
        buffer.home();
        break;
      case key::kEnd:
        buffer.end();
        break;
      case key::kBackspace:
        buffer.backspace();
        break;
      case key::kDel:
        buffer.del();
        break;
      case key::kCtrlY:
        buffer.clear_rest();
        break;
      default: {
        // Works on a copy, so that a refused key such as "x" doesn't clear the old number: the
        // copy is dropped and the buffer stays as it was.
        FieldBuffer typed = buffer;
        if (first_character_clears && was_untouched) typed.clear_all();
        const FieldBuffer::Typed result = typed.type(code, insert_);
        if (result == FieldBuffer::Typed::kRefused) break;
        buffer = typed;
        // With picture "9", typing 5 stores at once; in confirm mode the loop goes on, and a 3
        // typed next replaces the 5.
        if (result == FieldBuffer::Typed::kFilledLast && !confirm_) return Ending::kStore;
        break;
      }
    }
  }
}

// Callers pass the text rebuilt from the variable, so after Esc it overwrites whatever was typed
// on the screen.
void EditField::leave(int row, int col, std::string_view shown, bool cursor_was_visible) {
  screen_.write(row, col, shown, Colour::kNormal);
  screen_.set_cursor_visible(cursor_was_visible);
  screen_.move_cursor(form_layout::kRestRow, form_layout::kRestCol);
}

void EditField::edit_text(int row, int col, std::string& value, std::string_view picture) {
  const bool cursor_was_visible = screen_.cursor_visible();
  screen_.set_cursor_visible(true);
  const std::vector<PlaceKind> places =
      picture.empty() ? free_text_places(value.size()) : text_picture_places(picture);
  Ending ending = Ending::kRestart;
  while (ending == Ending::kRestart) {
    FieldBuffer buffer(places, picture.empty() ? value : text_under_picture(value, picture));
    ending = run(row, col, buffer, false);
    // Runs for a restart too, which makes this text the value the next opening starts from.
    if (ending != Ending::kRestore) value = buffer.text();
  }
  leave(row, col, picture.empty() ? value : text_under_picture(value, picture), cursor_was_visible);
}

void EditField::edit_number(int row, int col, int& value, std::string_view picture) {
  const bool cursor_was_visible = screen_.cursor_visible();
  screen_.set_cursor_visible(true);
  const std::vector<PlaceKind> places(picture.size(), PlaceKind::kDigitOrSign);
  Ending ending = Ending::kRestart;
  while (ending == Ending::kRestart) {
    // Formatted anew for each opening, so after a restart the comparison below is with the number
    // just stored.
    const std::string opened = number_text(value, picture.size());
    FieldBuffer buffer(places, opened);
    ending = run(row, col, buffer, true);
    // An untouched field keeps its number, also one too wide to be shown.
    if (ending != Ending::kRestore && buffer.text() != opened) value = number_of(buffer.text());
  }
  leave(row, col, number_text(value, picture.size()), cursor_was_visible);
}

}  // namespace km475
