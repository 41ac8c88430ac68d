#pragma once
// The room a terminal has beyond the 80x25 screen at its top-left corner, for a panel drawn
// beside the screen. Nothing written here reaches the screen's cells: a character that would fall
// inside the 80x25 corner, or beyond the terminal's edge, is dropped. Every character takes one
// column and is shown in the normal colour.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <string_view>

#include "console/screen.h"

namespace km475 {

struct TerminalSize {
  int rows = Screen::kRows;
  int cols = Screen::kCols;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

class OuterArea {
 public:
  virtual ~OuterArea() = default;

  // The whole terminal's size, the screen's corner included.
  virtual TerminalSize size() const = 0;
  // True when the terminal shows Unicode (a UTF-8 locale), so braille cells can be drawn; plain
  // ASCII otherwise.
  virtual bool unicode() const = 0;
  // Writes text from (row, col) on, one character a column.
  virtual void put(int row, int col, std::u32string_view text) = 0;
  // Calls `listener` (one at a time: a new one replaces the old) whenever the terminal's size
  // changed, after the area was blanked and before anything is shown at the new size.
  virtual void on_resize(std::function<void()> listener) = 0;

 protected:
  // The columns first..last (both included) of `length` characters put at (row, col) that lie
  // outside the 80x25 corner and inside a terminal of `size`; first > last: none of them.
  struct Columns {
    int first = 0;
    int last = -1;
  };
  static Columns columns_outside_screen(TerminalSize size, int row, int col, std::size_t length) {
    if (row < 0 || row >= size.rows || length == 0) return {};
    return {std::max(col, row < Screen::kRows ? Screen::kCols : 0),
            std::min(size.cols - 1, col + static_cast<int>(length) - 1)};
  }
};

}  // namespace km475
