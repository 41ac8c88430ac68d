#pragma once
// A picture of dots drawn into text cells of 2x4 dots each: braille characters (U+2800 plus one
// bit a dot) on a Unicode terminal, a plain ASCII character per cell otherwise.
//
// Braille dots of a cell, with their bits:   1 4      0x01 0x08
//                                            2 5      0x02 0x10
//                                            3 6      0x04 0x20
//                                            7 8      0x40 0x80
// ASCII: an empty cell is a blank; dots spread over three or four dot rows are '|'; otherwise
// the middle of the lit rows picks '\'' (top), '-' (middle) or '.' (bottom).
#include <cstdint>
#include <vector>

namespace km475 {

inline constexpr int kDotsPerCellX = 2;
inline constexpr int kDotsPerCellY = 4;

// The braille character of a cell's dot bits.
char32_t braille_cell(std::uint8_t dots);
// The ASCII character of a cell's dot bits.
char ascii_cell(std::uint8_t dots);
// The bit of the dot at (x, y) of a cell, 0 <= x < 2, 0 <= y < 4 (y 0 at the top).
std::uint8_t dot_bit(int x, int y);

class DotRaster {
 public:
  // cols x rows cells, all dots off.
  DotRaster(int cols, int rows);

  int width() const { return cols_ * kDotsPerCellX; }
  int height() const { return rows_ * kDotsPerCellY; }
  // Dots from (x, top) down to (x, bottom) on, both included (y 0 at the top); dots outside the
  // picture are left out.
  void vertical_line(int x, int top, int bottom);
  std::uint8_t dots(int col, int row) const {
    return cells_[static_cast<std::size_t>(row * cols_ + col)];
  }
  // The character of a cell: braille when unicode, ASCII otherwise; a blank for no dots.
  char32_t cell(int col, int row, bool unicode) const;

 private:
  int cols_;
  int rows_;
  std::vector<std::uint8_t> cells_;  // dot bits, row by row
};

}  // namespace km475
