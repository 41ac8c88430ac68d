#include "console/memory_screen.h"

#include <algorithm>
#include <stdexcept>

namespace km475 {

MemoryScreen::MemoryScreen() { clear(0, 0, kRows - 1, kCols - 1); }

void MemoryScreen::write(int row, int col, std::string_view text, Colour colour) {
  if (row < 0 || row >= kRows) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = col + static_cast<int>(i);
    if (c >= kCols) break;
    if (c < 0) continue;
    cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)] = {text[i], colour};
  }
}

void MemoryScreen::clear(int top, int left, int bottom, int right) {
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

}  // namespace km475
