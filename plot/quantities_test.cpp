// The --what list: names in any case, in the order given, each once.
#include "plot/quantities.h"

#include <gtest/gtest.h>

#include <vector>

namespace km475 {
namespace {

// A row expects either columns or a refusal; `error` is read only for a refusal.
struct ListCase {
  const char* list;
  std::vector<Column> columns;  // empty: refused
  const char* error;            // part of the reason when refused
};

class QuantityList : public ::testing::TestWithParam<ListCase> {};

TEST_P(QuantityList, GivesTheColumnsOrTheReason) {
  const ListCase& c = GetParam();
  std::string error;
  const auto quantities = parse_quantities(c.list, error);
  // No columns can stand for a refusal because parse_quantities never succeeds with an empty
  // vector: even the list "" holds one empty name.
  if (c.columns.empty()) {
    ASSERT_FALSE(quantities) << c.list;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    return;
  }
  ASSERT_TRUE(quantities) << error;
  std::vector<Column> columns;
  for (const Quantity& q : *quantities) columns.push_back(q.column);
  EXPECT_EQ(columns, c.columns);
}

// The rows also fix that blanks are not trimmed ("W, WH" looks up " WH") and that a repeat is
// reported by its table name, whatever case was typed.
INSTANTIATE_TEST_SUITE_P(
    Lists, QuantityList,
    ::testing::Values(
        ListCase{"W,WH", {Column::kWatt, Column::kEnergy}, ""},
        ListCase{"hz,pf,Var", {Column::kFreq, Column::kPf, Column::kVar}, ""},
        ListCase{"V,A,W,PF,VA,VAR,HZ,WH",
                 {Column::kVolt, Column::kCurr, Column::kWatt, Column::kPf, Column::kVa,
                  Column::kVar, Column::kFreq, Column::kEnergy},
                 ""},
        ListCase{"KW", {}, "unknown quantity \"KW\" (known: W, WH, V, A, PF, VA, VAR, HZ)"},
        ListCase{"W,,WH", {}, "an empty name"}, ListCase{"", {}, "an empty name"},
        ListCase{"W,", {}, "an empty name"}, ListCase{"W, WH", {}, "unknown quantity \" WH\""},
        ListCase{"W,w", {}, "W is named twice"}));

// Every quantity's axis title carries its unit, except the unitless power factor.
TEST(QuantityTable, TitlesNameTheUnits) {
  for (const Quantity& q : all_quantities()) {
    // Comparing addresses shows that the lookup returns the table's own entry; two entries sharing
    // a name would fail here, as the first match wins.
    EXPECT_EQ(find_quantity(q.name), &q);
    if (q.column != Column::kPf) {
      EXPECT_NE(q.axis_title.find('('), std::string_view::npos) << q.name;
    }
  }
  // A new quantity changes this count and the list of known names in the "KW" row.
  EXPECT_EQ(all_quantities().size(), 8u);
}

}  // namespace
}  // namespace km475
