// The series of a run's watt readings: columns filled in time, pairs merged when the run
// outgrows them (min, max and last kept), and the statistics of every reading.
#include "trend/trend_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "testing/trend_readings.h"

namespace km475 {
namespace {

constexpr double kWidth = TrendSeries::kFirstColumnSeconds;
constexpr int kColumns = TrendSeries::kColumns;

using Reading = testing::TrendReading;
using testing::series_of;

// Where readings land, and how wide the columns are once the run outgrows them.
struct CompressionCase {
  const char* name;
  std::vector<Reading> readings;
  double column_seconds;
  int used;
  int probed;  // a column looked at
  TrendSeries::Column expected;
};

class Compression : public ::testing::TestWithParam<CompressionCase> {};

TEST_P(Compression, ColumnsHoldMinMaxAndLast) {
  const CompressionCase& c = GetParam();
  const TrendSeries series = series_of(c.readings);
  EXPECT_DOUBLE_EQ(series.column_seconds(), c.column_seconds);
  EXPECT_EQ(series.used_columns(), c.used);
  const TrendSeries::Column& column = series.column(c.probed);
  EXPECT_EQ(column.filled, c.expected.filled);
  EXPECT_DOUBLE_EQ(column.min, c.expected.min);
  EXPECT_DOUBLE_EQ(column.max, c.expected.max);
  EXPECT_DOUBLE_EQ(column.last, c.expected.last);
}

const double kLastAtFirstWidth = kColumns * kWidth;  // the first moment beyond the columns

INSTANTIATE_TEST_SUITE_P(
    TrendSeries, Compression,
    ::testing::Values(
        CompressionCase{"OneReadingInTheFirstColumn", {{0.0, 5.0}}, kWidth, 1, 0, {true, 5, 5, 5}},
        CompressionCase{
            "TwoReadingsShareAColumn", {{0.01, 7.0}, {0.1, 3.0}}, kWidth, 1, 0, {true, 3, 7, 3}},
        CompressionCase{"AColumnWithoutReadingStaysEmpty",
                        {{0.0, 1.0}, {0.3, 2.0}},
                        kWidth,
                        3,
                        1,
                        {false, 0, 0, 0}},
        CompressionCase{"TheLastColumnStillFits",
                        {{kLastAtFirstWidth - 0.001, 4.0}},
                        kWidth,
                        kColumns,
                        kColumns - 1,
                        {true, 4, 4, 4}},
        CompressionCase{"BeyondTheLastColumnPairsMerge",
                        {{0.0, 10.0}, {0.2, 30.0}, {kLastAtFirstWidth, 20.0}},
                        2 * kWidth,
                        kColumns / 2 + 1,
                        0,
                        {true, 10, 30, 30}},
        CompressionCase{"TheNewReadingLandsInTheUpperHalf",
                        {{0.0, 10.0}, {kLastAtFirstWidth, 20.0}},
                        2 * kWidth,
                        kColumns / 2 + 1,
                        kColumns / 2,
                        {true, 20, 20, 20}},
        CompressionCase{"MergedAwayColumnsAreEmpty",
                        {{0.0, 10.0}, {kLastAtFirstWidth - 0.001, 11.0}, {kLastAtFirstWidth, 12.0}},
                        2 * kWidth,
                        kColumns / 2 + 1,
                        kColumns / 2 + 1,
                        {false, 0, 0, 0}},
        CompressionCase{"AFarReadingMergesAsOftenAsItTakes",
                        {{0.0, 10.0}, {0.2, -5.0}, {0.4, 8.0}, {kLastAtFirstWidth * 8, 1.0}},
                        16 * kWidth,
                        kColumns / 2 + 1,
                        0,
                        {true, -5, 10, 8}},
        CompressionCase{"ASpikeSurvivesEveryMerge",
                        {{0.0, 100.0}, {50.0, 5000.0}, {50.1, 100.0}, {86400.0, 100.0}},
                        std::ldexp(kWidth, 10),  // 1024 times: a day in 1024 columns of 128 s
                        676,
                        0,
                        {true, 100, 5000, 100}}),
    [](const auto& test) { return std::string(test.param.name); });

// Latest, min, max and mean are over every reading, however the columns were merged.
TEST(TrendSeries, StatisticsCoverEveryReading) {
  TrendSeries series = series_of({{0.0, 10.0}, {1.0, 40.0}, {kLastAtFirstWidth * 4, 25.0}});
  EXPECT_EQ(series.count(), 3U);
  EXPECT_DOUBLE_EQ(series.latest(), 25.0);
  EXPECT_DOUBLE_EQ(series.latest_elapsed(), kLastAtFirstWidth * 4);
  EXPECT_DOUBLE_EQ(series.min(), 10.0);
  EXPECT_DOUBLE_EQ(series.max(), 40.0);
  EXPECT_DOUBLE_EQ(series.mean(), 25.0);
}

// A reading that is not a number is left out; a negative moment counts as the start.
TEST(TrendSeries, NonFiniteReadingsAreLeftOut) {
  TrendSeries series;
  series.add(1.0, std::numeric_limits<double>::quiet_NaN());
  series.add(std::numeric_limits<double>::infinity(), 1.0);
  EXPECT_TRUE(series.empty());
  series.add(-3.0, 2.0);
  EXPECT_EQ(series.used_columns(), 1);
  EXPECT_DOUBLE_EQ(series.column(0).max, 2.0);
}

// clear() starts over at the first width with no statistics.
TEST(TrendSeries, ClearStartsOver) {
  TrendSeries series = series_of({{0.0, 1.0}, {kLastAtFirstWidth * 2, 9.0}});
  series.clear();
  EXPECT_TRUE(series.empty());
  EXPECT_EQ(series.used_columns(), 0);
  EXPECT_DOUBLE_EQ(series.column_seconds(), kWidth);
  series.add(0.0, 3.0);
  EXPECT_DOUBLE_EQ(series.min(), 3.0);
  EXPECT_DOUBLE_EQ(series.max(), 3.0);
}

}  // namespace
}  // namespace km475
