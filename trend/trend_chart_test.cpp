// The chart as text: the dot columns of the line (the figure held between readings), the
// statistics flowed to the width, and whole charts in braille and in ASCII.
#include "trend/trend_chart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/trend_readings.h"

namespace km475 {
namespace {

constexpr double kWidth = TrendSeries::kFirstColumnSeconds;

using Reading = testing::TrendReading;
using testing::series_of;

std::u32string padded(std::u32string line, std::size_t cols) {
  line.resize(cols, U' ');
  return line;
}

struct SpanCase {
  const char* name;
  std::vector<Reading> readings;
  int group;
  int width;
  std::vector<DotSpan> spans;
};

class DotSpans : public ::testing::TestWithParam<SpanCase> {};

TEST_P(DotSpans, FigureHoldsUntilTheNextReading) {
  const SpanCase& c = GetParam();
  EXPECT_EQ(dot_spans(series_of(c.readings), c.group, c.width), c.spans);
}

INSTANTIATE_TEST_SUITE_P(
    TrendChart, DotSpans,
    ::testing::Values(SpanCase{"NoReadingNoColumn", {}, 1, 10, {}},
                      SpanCase{"OneColumnEachUpToTheLatest",
                               {{0.0, 5.0}, {kWidth, 7.0}},
                               1,
                               10,
                               {{true, 5, 5}, {true, 5, 7}}},
                      SpanCase{"AGapShowsTheFigureHeld",
                               {{0.0, 5.0}, {3 * kWidth, 9.0}},
                               1,
                               10,
                               {{true, 5, 5}, {true, 5, 5}, {true, 5, 5}, {true, 5, 9}}},
                      SpanCase{"AFallStartsFromTheFigureHeld",
                               {{0.0, 9.0}, {kWidth, 2.0}, {2 * kWidth, 3.0}},
                               1,
                               10,
                               {{true, 9, 9}, {true, 2, 9}, {true, 2, 3}}},
                      SpanCase{"GroupedColumnsJoinTheirMinAndMax",
                               {{0.0, 4.0}, {kWidth, 8.0}, {2 * kWidth, 6.0}, {3 * kWidth, 1.0}},
                               2,
                               10,
                               {{true, 4, 8}, {true, 1, 8}}},
                      SpanCase{"TheLastReadingOfAGroupIsHeld",
                               {{0.0, 4.0}, {kWidth, 8.0}, {5 * kWidth, 6.0}},
                               2,
                               10,
                               {{true, 4, 8}, {true, 8, 8}, {true, 6, 8}}},
                      SpanCase{"NoWiderThanThePlot",
                               {{0.0, 1.0}, {5 * kWidth, 2.0}},
                               1,
                               2,
                               {{true, 1, 1}, {true, 1, 1}}}),
    [](const auto& test) { return std::string(test.param.name); });

// The four fields, two blanks apart, in as few lines as the width allows.
TEST(TrendChart, StatisticsFlowToTheWidth) {
  const TrendSeries series = series_of({{0.0, 100.0}, {1.0, 200.0}});
  EXPECT_EQ(statistics_lines(series, 80),
            (std::vector<std::string>{"latest 200.0 W  min 100.0 W  mean 150.0 W  max 200.0 W"}));
  EXPECT_EQ(statistics_lines(series, 40),
            (std::vector<std::string>{"latest 200.0 W  min 100.0 W", "mean 150.0 W  max 200.0 W"}));
  EXPECT_EQ(statistics_lines(series, 12).size(), 4U);
}

// A rise from 100 W to 200 W in braille: the low end labelled at the bottom, the high end at the
// top, the figure held at 100 W until the reading of 200 W, the x axis's span (70 dot columns of
// 0.125 s) and the energy.
TEST(TrendChart, BrailleChartOfARise) {
  const TrendSeries series = series_of({{0.0, 100.0}, {2 * kWidth, 200.0}});
  const ChartLines lines = render_chart(series, "WATT", 0.0123, 8, 40, true);
  const std::vector<std::u32string> expected = {
      U"WATT",
      U"200 | \u2847",
      U"    | \u2847",
      U"100 |\u28C0\u2847",
      U"    +0s ----------------------------- 9s",
      U"latest 200.0 W  min 100.0 W",
      U"mean 150.0 W  max 200.0 W",
      U"energy 0.012 Wh",
  };
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t row = 0; row < expected.size(); ++row) {
    EXPECT_EQ(lines[row], padded(expected[row], 40)) << "row " << row;
  }
}

// The same picture in ASCII on a terminal without Unicode.
TEST(TrendChart, AsciiChartOfARise) {
  const TrendSeries series = series_of({{0.0, 100.0}, {2 * kWidth, 200.0}});
  const ChartLines lines = render_chart(series, "WATT", 0.0123, 8, 40, false);
  EXPECT_EQ(lines[1], padded(U"200 | |", 40));
  EXPECT_EQ(lines[3], padded(U"100 |.|", 40));
  for (const std::u32string& line : lines) {
    for (const char32_t c : line) EXPECT_LT(c, 0x80U);
  }
}

// Without a reading: the title and a note, padded to the panel.
TEST(TrendChart, NoReadingYet) {
  const ChartLines lines = render_chart(TrendSeries{}, "WATT", 0.0, 3, 20, true);
  EXPECT_EQ(lines,
            (ChartLines{padded(U"WATT", 20), padded(U"No reading yet.", 20), padded(U"", 20)}));
}

// Every line is as wide as the panel and there are as many as it has rows, whatever the size;
// text too long is cut.
TEST(TrendChart, LinesFillThePanelExactly) {
  const TrendSeries series = series_of({{0.0, 1.0}, {10.0, 2.0}});
  for (const auto& [rows, cols] : {std::pair{8, 80}, std::pair{15, 120}, std::pair{25, 39},
                                   std::pair{2, 10}, std::pair{40, 300}}) {
    const ChartLines lines =
        render_chart(series, "A LONG TITLE FOR A NARROW PANEL", 1.0, rows, cols, true);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(rows)) << rows << "x" << cols;
    for (const std::u32string& line : lines) EXPECT_EQ(line.size(), static_cast<std::size_t>(cols));
  }
}

}  // namespace
}  // namespace km475
