/*
 * Keeps two separate stores: cells_, the fixed grid of bytes with colours, and outer_, rows of
 * UTF-32 characters as large as the terminal. write and clear clip to the grid themselves, while
 * put takes its column range from columns_outside_screen. The searches build each row as a string
 * and look inside it, so text running over a row end is not found. resize replaces outer_ and
 * leaves cells_ alone.
 */
#include "console/memory_screen.h"

#include <algorithm>
#include <stdexcept>

#include "console/big5.h"

namespace km475 {

MemoryScreen::MemoryScreen() : MemoryScreen(TerminalSize{}) {}

MemoryScreen::MemoryScreen(TerminalSize size, bool unicode) : unicode_(unicode) {
  clear(0, 0, kRows - 1, kCols - 1);
  // Gives outer_ its first rows; no listener is set yet, so none is called.
  resize(size);
}

void MemoryScreen::write(int row, int col, std::string_view text, Colour colour) {
  if (row < 0 || row >= kRows) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = col + static_cast<int>(i);
    if (c >= kCols) break;
    // Skips only the part left of the screen: "abcd" at column -2 puts "c" into column 0.
    if (c < 0) continue;
    cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)] = {text[i], colour};
  }
}

void MemoryScreen::clear(int top, int left, int bottom, int right) {
  // Both corners are inclusive, and a rectangle whose bottom or right lies before its top or left
  // clears nothing.
  for (int r = std::max(top, 0); r <= std::min(bottom, kRows - 1); ++r) {
    for (int c = std::max(left, 0); c <= std::min(right, kCols - 1); ++c) {
      cells_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = {};
    }
  }
}

void MemoryScreen::move_cursor(int row, int col) {
  cursor_row_ = row;
  cursor_col_ = col;
}

const MemoryScreen::Cell& MemoryScreen::cell(int row, int col) const {
  if (row < 0 || row >= kRows || col < 0 || col >= kCols) {
    throw std::out_of_range("MemoryScreen::cell outside the screen");
  }
  return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

std::string MemoryScreen::row_text(int row) const { return text_at(row, 0, kCols); }

std::string MemoryScreen::text_at(int row, int col, int length) const {
  std::string text;
  // Cut at the right edge, so 10 characters from column 75 give 5; a bad row or a negative column
  // makes cell throw.
  for (int c = col; c < col + length && c < kCols; ++c) text += cell(row, c).byte;
  return text;
}

bool MemoryScreen::contains(std::string_view text) const {
  for (int r = 0; r < kRows; ++r) {
    if (row_text(r).find(text) != std::string::npos) return true;
  }
  return false;
}

std::string MemoryScreen::dump() const {
  std::string all;
  for (int r = 0; r < kRows; ++r) all += row_text(r) + "|\n";
  return all;
}

void MemoryScreen::put(int row, int col, std::u32string_view text) {
  // The columns index outer_ and text below without another check, so the range has to lie within
  // both.
  const Columns columns = columns_outside_screen(size_, row, col, text.size());
  if (columns.first > columns.last) return;
  auto& characters = outer_[static_cast<std::size_t>(row)];
  for (int c = columns.first; c <= columns.last; ++c) {
    // Counts from col even when the range starts later: with col 78 and first 80, text[2] is
    // written first.
    characters[static_cast<std::size_t>(c)] = text[static_cast<std::size_t>(c - col)];
  }
  outer_written_ += columns.last - columns.first + 1;
}

void MemoryScreen::resize(TerminalSize size) {
  size_ = size;
  // A negative size becomes 0 before the cast, which would otherwise make it enormous.
  outer_.assign(static_cast<std::size_t>(std::max(size.rows, 0)),
                std::u32string(static_cast<std::size_t>(std::max(size.cols, 0)), U' '));
  // Called last, so a listener that draws at once finds the new size and blank rows.
  if (resize_listener_) resize_listener_();
}

std::string MemoryScreen::outer_text(int row, int col, int length) const {
  std::string text;
  for (int c = col; c < col + length; ++c) {
    const bool inside = row >= 0 && row < size_.rows && c >= 0 && c < size_.cols;
    // One cell may add several bytes, so the result can be longer than length.
    text += utf8_encode(inside ? outer_[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)]
                               : U' ');
  }
  return text;
}

bool MemoryScreen::outer_contains(std::string_view text) const {
  for (int r = 0; r < size_.rows; ++r) {
    if (outer_row(r).find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace km475
