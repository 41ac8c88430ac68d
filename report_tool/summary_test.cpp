/*
 * Checks the summary text for small reports built in memory, without a reader or a file. Each test
 * lists its rows, summary_of() feeds them to a Summary in that order, and the resulting text is
 * compared whole or searched for single lines. The cases cover no record, one record, gaps across
 * midnight, and a clock that goes back.
 */
#include "report_tool/summary.h"

#include <gtest/gtest.h>

namespace km475::report_tool {
namespace {

struct Row {
  CalendarDate date;
  int seconds;
  std::string_view volt, watt, energy;
};

// Only the volt, watt and energy texts are filled in; the current and power factor stay empty,
// which is why the tests expect "none" for them.
std::string summary_of(std::initializer_list<Row> rows, std::uint64_t damaged = 0) {
  Summary summary(ReportFamily::kModel1);
  std::uint64_t line = 8;
  for (const Row& row : rows) {
    ReportRecord record;
    record.line = line++;
    record.date = row.date;
    record.seconds_of_day = row.seconds;
    record.texts[static_cast<std::size_t>(Column::kVolt)] = row.volt;
    record.texts[static_cast<std::size_t>(Column::kWatt)] = row.watt;
    record.texts[static_cast<std::size_t>(Column::kEnergy)] = row.energy;
    summary.add(record);
  }
  return summary.text(damaged);
}

constexpr CalendarDate kDay{2026, 12, 31};
constexpr CalendarDate kNextDay{2027, 1, 1};

TEST(Summary, NoRecords) {
  EXPECT_EQ(summary_of({}, 2), "family: model 1\nrecords: 0\nno records\ndamaged_lines: 2\n");
}

TEST(Summary, OneRecord) {
  EXPECT_EQ(summary_of({{kDay, 10, "110.0V", "OL WT", "0.000"}}),
            "family: model 1\nrecords: 1\nfirst: 2026-12-31T00:00:10\n"
            "last: 2026-12-31T00:00:10\nspan_s: 0\nspacing_s: none\ngaps: 0\n"
            "volt_V: min 110.0 mean 110.0 max 110.0\ncurr_A: none\nwatt_W: none\npf: none\n"
            "energy_Wh: 0.000\ndamaged_lines: 0\n");
}

TEST(Summary, FiguresAcrossMidnightWithGaps) {
  const std::string text = summary_of({
      {kDay, 86390, "110.0V", "1.234KWT", "1.000"},
      {kDay, 86395, "109.5V", "999.5 WT", "2.000"},
      {kDay, 86399, "", "5 WT", "3.000"},              // spacing 4
      {kNextDay, 4, "OLV", "-2 WT", "4.000"},          // spacing 5, across midnight
      {kNextDay, 9, "111.26V", "", "5.000"},           // 5
      {kNextDay, 24, "110V", "7 WT", "6.000"},         // 15: a gap
      {kNextDay, 29, "110V", "7 WT", "7.000"},         // 5
      {kNextDay, 129, "110V", "7 WT", "***********"},  // 100: the longest gap
  });
  // Sorted, the spacings are 4, 5, 5, 5, 5, 15 and 100: the median is 5 and the threshold 7.5, so
  // two are gaps. The volt mean is 660.76 / 6, rounded to the two decimals of 111.26. The kilowatt
  // figure counts as 1234, so the watt mean takes its one decimal from 999.5.
  EXPECT_EQ(text,
            "family: model 1\nrecords: 8\nfirst: 2026-12-31T23:59:50\n"
            "last: 2027-01-01T00:02:09\nspan_s: 139\nspacing_s: 5\n"
            "gaps: 2 (longest 100 s from 2027-01-01T00:00:29 to 2027-01-01T00:02:09; 15 s from "
            "2027-01-01T00:00:09 to 2027-01-01T00:00:24)\n"
            "volt_V: min 109.5 mean 110.13 max 111.26\ncurr_A: none\n"
            "watt_W: min -2 mean 322.5 max 1234\npf: none\n"
            "energy_Wh: overload\ndamaged_lines: 0\n");
}

TEST(Summary, MedianOfAnEvenCountAndBackwardSteps) {
  const std::string text = summary_of({
      {kDay, 100, "1V", "1 WT", "1.000"},
      {kDay, 101, "1V", "1 WT", "1.000"},  // 1
      {kDay, 103, "1V", "1 WT", "1.000"},  // 2
      {kDay, 50, "1V", "1 WT", "1.000"},   // -53: the clock went back
      {kDay, 53, "1V", "1 WT", ""},        // 3
  });
  // Sorted, the spacings are -53, 1, 2 and 3, so the median is (1 + 2) / 2. The threshold is 2.25,
  // which only the 3 exceeds.
  EXPECT_NE(text.find("spacing_s: 1.5\n"), std::string::npos) << text;
  EXPECT_NE(text.find("gaps: 1 (longest 3 s from 2026-12-31T00:00:50 to "
                      "2026-12-31T00:00:53)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("span_s: -47\n"), std::string::npos) << text;
  EXPECT_NE(text.find("energy_Wh: none\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace km475::report_tool
