#pragma once
// The 80x25 text screen the program draws on.
//
// Positions are a row 0..24 and a column 0..79. Text is 8-bit: every byte takes one column, so a
// Big5 character (two bytes) takes two. A write is cut at column 79; nothing is ever drawn
// outside the 25x80 area. Colours are the three pairs the program uses.
#include <string_view>

namespace km475 {

enum class Colour {
  kNormal,     // white on black
  kHighlight,  // black on white: the current menu item, an open edit field, the status line
  kMessage,    // red on white: the message line
};

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  virtual ~Screen() = default;

  // Writes the bytes of text from (row, col) on, in colour; bytes past column 79 are dropped.
  // The cursor does not move.
  virtual void write(int row, int col, std::string_view text, Colour colour) = 0;
  // Blanks the rectangle from (top, left) to (bottom, right), both corners included, in the
  // normal colour.
  virtual void clear(int top, int left, int bottom, int right) = 0;
  virtual void move_cursor(int row, int col) = 0;
  virtual void set_cursor_visible(bool visible) = 0;
  virtual bool cursor_visible() const = 0;
  // Sounds the console bell; the cursor does not move.
  virtual void bell() = 0;

  void write(int row, int col, std::string_view text) { write(row, col, text, Colour::kNormal); }
  // Clears the whole screen and puts the cursor at row 0, column 0.
  void clear_all() {
    clear(0, 0, kRows - 1, kCols - 1);
    move_cursor(0, 0);
  }
};

}  // namespace km475
