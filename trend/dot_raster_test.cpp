// Dots into text cells: the braille bit of every dot, the ASCII stand-ins, and lines that cross
// cell borders.
#include "trend/dot_raster.h"

#include <gtest/gtest.h>

namespace km475 {
namespace {

struct DotCase {
  int x;
  int y;
  char32_t braille;  // the cell with only this dot on
};

class BrailleDot : public ::testing::TestWithParam<DotCase> {};

// Dots 1-2-3 and 7 down the left, 4-5-6 and 8 down the right: U+2800 plus the dot's bit.
TEST_P(BrailleDot, EachDotHasItsBit) {
  const DotCase& c = GetParam();
  DotRaster raster(1, 1);
  raster.vertical_line(c.x, c.y, c.y);
  EXPECT_EQ(raster.cell(0, 0, true), c.braille);
  EXPECT_EQ(braille_cell(dot_bit(c.x, c.y)), c.braille);
}

INSTANTIATE_TEST_SUITE_P(DotRaster, BrailleDot,
                         ::testing::Values(DotCase{0, 0, U'\u2801'}, DotCase{0, 1, U'\u2802'},
                                           DotCase{0, 2, U'\u2804'}, DotCase{0, 3, U'\u2840'},
                                           DotCase{1, 0, U'\u2808'}, DotCase{1, 1, U'\u2810'},
                                           DotCase{1, 2, U'\u2820'}, DotCase{1, 3, U'\u2880'}));

struct AsciiCase {
  int x;
  int top;
  int bottom;
  char shown;
};

class AsciiCell : public ::testing::TestWithParam<AsciiCase> {};

// Three or four rows lit: '|'; otherwise the middle of the lit rows: top '\'', middle '-',
// bottom '.'.
TEST_P(AsciiCell, LitRowsPickTheCharacter) {
  const AsciiCase& c = GetParam();
  DotRaster raster(1, 1);
  raster.vertical_line(c.x, c.top, c.bottom);
  EXPECT_EQ(raster.cell(0, 0, false), static_cast<char32_t>(c.shown));
}

INSTANTIATE_TEST_SUITE_P(DotRaster, AsciiCell,
                         ::testing::Values(AsciiCase{0, 0, 0, '\''}, AsciiCase{1, 0, 1, '\''},
                                           AsciiCase{0, 1, 1, '-'}, AsciiCase{1, 1, 2, '-'},
                                           AsciiCase{0, 2, 2, '-'}, AsciiCase{0, 2, 3, '.'},
                                           AsciiCase{1, 3, 3, '.'}, AsciiCase{0, 0, 2, '|'},
                                           AsciiCase{1, 0, 3, '|'}));

// Cells without dots are blanks in both character sets, not the blank braille pattern.
TEST(DotRaster, EmptyCellsAreBlanks) {
  const DotRaster raster(2, 2);
  EXPECT_EQ(raster.cell(1, 1, true), U' ');
  EXPECT_EQ(raster.cell(1, 1, false), U' ');
  EXPECT_EQ(ascii_cell(0), ' ');
}

// A line from the top of one cell into the next one down lights both, and nothing beside it;
// dots outside the picture are left out.
TEST(DotRaster, LinesCrossCellsAndAreClipped) {
  DotRaster raster(2, 2);
  EXPECT_EQ(raster.width(), 4);
  EXPECT_EQ(raster.height(), 8);
  raster.vertical_line(3, 2, 5);
  EXPECT_EQ(raster.dots(1, 0), dot_bit(1, 2) | dot_bit(1, 3));
  EXPECT_EQ(raster.dots(1, 1), dot_bit(1, 0) | dot_bit(1, 1));
  EXPECT_EQ(raster.dots(0, 0), 0);
  raster.vertical_line(0, -5, 100);
  EXPECT_EQ(raster.cell(0, 0, true), U'\u2847');  // dots 1, 2, 3 and 7
  EXPECT_EQ(raster.cell(0, 1, true), U'\u2847');
  raster.vertical_line(4, 0, 7);  // beyond the right edge
  EXPECT_EQ(raster.dots(1, 0), dot_bit(1, 2) | dot_bit(1, 3));
}

}  // namespace
}  // namespace km475
