/*
 * Checks cell quoting, row joining and the overload cell against exact expected strings, line ends
 * included.
 */
#include "readings/csv_cells.h"

#include <gtest/gtest.h>

#include <vector>

namespace km475 {
namespace {

TEST(CsvCells, QuotesOnlyCellsThatNeedIt) {
  const struct {
    std::string_view cell, written;
  } cases[] = {
      {"110.0", "110.0"},
      {"", ""},
      {"volt_V curr_A", "volt_V curr_A"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
  };
  for (const auto& c : cases) {
    std::string out;
    append_csv_cell(out, c.cell);
    EXPECT_EQ(out, c.written) << c.cell;
  }
}

TEST(CsvCells, RowsEndInCrLf) {
  const std::vector<std::string> cells = {"time", "a,b", ""};
  EXPECT_EQ(csv_row(cells), "time,\"a,b\",\r\n");
  // With no cells the loop adds nothing, yet the row end is still written.
  EXPECT_EQ(csv_row(std::vector<std::string>{}), "\r\n");
}

TEST(CsvCells, OverloadCellNamesTheOverloadedColumns) {
  const auto columns = columns_of_model(1);
  // The fourth value is empty but no overload, so pf stays out of the expected names.
  const std::vector<ReadingValue> values = {
      {"", true}, {"", true}, {"5", false}, {"", false}, {"", true}};
  EXPECT_EQ(overload_cell(columns, values), "volt_V curr_A energy_Wh");
  // Two values against five columns: pairing stops at the shorter span.
  const std::vector<ReadingValue> none = {{"1", false}, {"", false}};
  EXPECT_EQ(overload_cell(columns, none), "");
}

}  // namespace
}  // namespace km475
