/*
 * Collects dots as one byte of bits per cell and turns each byte into a character only when a cell
 * is read. Lines may therefore overlap or arrive in any order, since drawing only ever adds bits.
 */
#include "trend/dot_raster.h"

#include <algorithm>
#include <array>

namespace km475 {
namespace {

constexpr char32_t kBrailleBlank = U'\u2800';
// Bits by [x][y].
constexpr std::array<std::array<std::uint8_t, kDotsPerCellY>, kDotsPerCellX> kBits = {{
    {0x01, 0x02, 0x04, 0x40},
    {0x08, 0x10, 0x20, 0x80},
}};

}  // namespace

std::uint8_t dot_bit(int x, int y) {
  return kBits[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
}

char32_t braille_cell(std::uint8_t dots) { return kBrailleBlank + dots; }

char ascii_cell(std::uint8_t dots) {
  int top = kDotsPerCellY;
  int bottom = -1;
  for (int y = 0; y < kDotsPerCellY; ++y) {
    if ((dots & (dot_bit(0, y) | dot_bit(1, y))) == 0) continue;
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  if (bottom < 0) return ' ';
  if (bottom - top >= 2) return '|';
  // At most two adjacent rows are left here, so the sum tells them apart: rows 0 and 1 give 1,
  // rows 1 and 2 give 3, rows 2 and 3 give 5.
  const int middle_twice = top + bottom;  // 0 to 6 in half rows
  if (middle_twice <= 1) return '\'';
  if (middle_twice >= 5) return '.';
  return '-';
}

// cells_ is sized from the clamped members, so cols_ and rows_ must stay declared before it.
DotRaster::DotRaster(int cols, int rows)
    : cols_(std::max(cols, 0)),
      rows_(std::max(rows, 0)),
      cells_(static_cast<std::size_t>(cols_ * rows_), 0) {}

void DotRaster::vertical_line(int x, int top, int bottom) {
  if (x < 0 || x >= width()) return;
  for (int y = std::max(top, 0); y <= std::min(bottom, height() - 1); ++y) {
    auto& cell = cells_[static_cast<std::size_t>((y / kDotsPerCellY) * cols_ + x / kDotsPerCellX)];
    cell = static_cast<std::uint8_t>(cell | dot_bit(x % kDotsPerCellX, y % kDotsPerCellY));
  }
}

char32_t DotRaster::cell(int col, int row, bool unicode) const {
  const std::uint8_t bits = dots(col, row);
  // An empty cell falls through to the ASCII blank.
  if (unicode && bits != 0) return braille_cell(bits);
  return static_cast<char32_t>(ascii_cell(bits));
}

}  // namespace km475
