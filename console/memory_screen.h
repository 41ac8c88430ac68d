#pragma once
// An in-memory 25x80 screen of (byte, colour) cells for tests, with the cursor and bell state.
#include <array>
#include <string>

#include "console/screen.h"

namespace km475 {

class MemoryScreen final : public Screen {
 public:
  struct Cell {
    char byte = ' ';
    Colour colour = Colour::kNormal;
  };

  MemoryScreen();

  void write(int row, int col, std::string_view text, Colour colour) override;
  using Screen::write;
  void clear(int top, int left, int bottom, int right) override;
  void move_cursor(int row, int col) override;
  void set_cursor_visible(bool visible) override { cursor_visible_ = visible; }
  bool cursor_visible() const override { return cursor_visible_; }
  void bell() override { ++bells_; }

  const Cell& cell(int row, int col) const;
  // The 80 bytes of a row.
  std::string row_text(int row) const;
  // The bytes from (row, col) on, length of them.
  std::string text_at(int row, int col, int length) const;
  Colour colour_at(int row, int col) const { return cell(row, col).colour; }
  // True when text stands anywhere on the screen (within one row).
  bool contains(std::string_view text) const;
  int cursor_row() const { return cursor_row_; }
  int cursor_col() const { return cursor_col_; }
  int bells() const { return bells_; }
  // The whole screen as 25 lines, for failure messages.
  std::string dump() const;

 private:
  std::array<std::array<Cell, kCols>, kRows> cells_{};
  int cursor_row_ = 0;
  int cursor_col_ = 0;
  bool cursor_visible_ = true;
  int bells_ = 0;
};

}  // namespace km475
