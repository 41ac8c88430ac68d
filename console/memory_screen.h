#pragma once
// An in-memory 25x80 screen of (byte, colour) cells for tests, with the cursor and bell state;
// optionally in a larger terminal, whose room beyond the screen (the outer area) holds one
// character a cell and can be resized as a test wants.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "console/outer_area.h"
#include "console/screen.h"

namespace km475 {

class MemoryScreen final : public Screen, public OuterArea {
 public:
  struct Cell {
    char byte = ' ';
    Colour colour = Colour::kNormal;
  };

  MemoryScreen();
  // A terminal of `size` (at least 25x80 is sensible, any is allowed), showing Unicode or ASCII.
  explicit MemoryScreen(TerminalSize size, bool unicode = true);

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

  // OuterArea
  TerminalSize size() const override { return size_; }
  bool unicode() const override { return unicode_; }
  void put(int row, int col, std::u32string_view text) override;
  void on_resize(std::function<void()> listener) override {
    resize_listener_ = std::move(listener);
  }

  // The terminal changes its size: the outer area is blanked, then the listener is called.
  void resize(TerminalSize size);
  // The outer area's characters from (row, col) on, length of them, as UTF-8 (blanks for cells
  // inside the screen's corner or beyond the terminal).
  std::string outer_text(int row, int col, int length) const;
  // A whole row of the terminal's outer area (blanks in the screen's corner), as UTF-8.
  std::string outer_row(int row) const { return outer_text(row, 0, size_.cols); }
  // True when text (UTF-8, within one row) stands anywhere in the outer area.
  bool outer_contains(std::string_view text) const;
  // How many characters were written into the outer area so far (a drawing's cost).
  long outer_characters_written() const { return outer_written_; }

 private:
  std::array<std::array<Cell, kCols>, kRows> cells_{};
  int cursor_row_ = 0;
  int cursor_col_ = 0;
  bool cursor_visible_ = true;
  int bells_ = 0;
  TerminalSize size_;
  bool unicode_ = true;
  std::vector<std::u32string> outer_;  // size_.rows rows of size_.cols characters
  std::function<void()> resize_listener_;
  long outer_written_ = 0;
};

}  // namespace km475
