// The chart's numbers: the y axis fitted to the readings, the figures and the x axis's span.
#include "trend/chart_scale.h"

#include <gtest/gtest.h>

namespace km475 {
namespace {

struct AxisCase {
  double min;
  double max;
  double low;
  double high;
  int decimals;
};

class YAxis : public ::testing::TestWithParam<AxisCase> {};

// About four steps of 1, 2 or 5 times a power of ten, the ends on whole steps around the data.
TEST_P(YAxis, EndsOnWholeStepsAroundTheReadings) {
  const AxisCase& c = GetParam();
  const AxisRange axis = y_axis_range(c.min, c.max);
  EXPECT_DOUBLE_EQ(axis.low, c.low) << c.min << ".." << c.max;
  EXPECT_DOUBLE_EQ(axis.high, c.high) << c.min << ".." << c.max;
  EXPECT_EQ(axis.decimals, c.decimals) << c.min << ".." << c.max;
}

INSTANTIATE_TEST_SUITE_P(TrendChart, YAxis,
                         ::testing::Values(
                             // spread 20: step 5
                             AxisCase{228.3, 248.0, 225.0, 250.0, 0},
                             // readings on the steps stay the ends
                             AxisCase{100.0, 200.0, 100.0, 200.0, 0},
                             // spread 1.4: step 0.5, one decimal
                             AxisCase{109.7, 111.1, 109.5, 111.5, 1},
                             // small loads: step 0.02, two decimals
                             AxisCase{0.51, 0.58, 0.5, 0.58, 2},
                             // kilowatts: step 2000
                             AxisCase{1234.0, 9000.0, 0.0, 10000.0, 0},
                             // negative figures (a generator feeding back)
                             AxisCase{-72.0, -10.0, -80.0, 0.0, 0},
                             // equal readings: a hundredth of them each side (step 5)
                             AxisCase{360.0, 360.0, 355.0, 365.0, 0},
                             // equal zeros: the smallest step, 0.01
                             AxisCase{0.0, 0.0, -0.01, 0.01, 2}));

// Every label of the range is in the range's decimals; no "-0".
TEST(TrendChart, FixedFormatDropsTheSignOfZero) {
  EXPECT_EQ(format_fixed(-0.0001, 2), "0.00");
  EXPECT_EQ(format_fixed(-0.01, 2), "-0.01");
  EXPECT_EQ(format_fixed(225.0, 0), "225");
}

struct TextCase {
  double value;
  const char* text;
};

class WattFigure : public ::testing::TestWithParam<TextCase> {};

// As many decimals as a five-digit meter display shows.
TEST_P(WattFigure, DecimalsFollowTheSize) {
  EXPECT_EQ(format_watts(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(TrendChart, WattFigure,
                         ::testing::Values(TextCase{0.5234, "0.523"}, TextCase{9.9994, "9.999"},
                                           TextCase{12.344, "12.34"}, TextCase{271.44, "271.4"},
                                           TextCase{1234.0, "1234"}, TextCase{-72.0, "-72.00"},
                                           TextCase{0.0, "0.000"}));

class Span : public ::testing::TestWithParam<TextCase> {};

// Seconds, minutes and seconds, hours and minutes, days and hours: rounded to the smaller unit.
TEST_P(Span, TwoLargestUnits) { EXPECT_EQ(format_span(GetParam().value), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(TrendChart, Span,
                         ::testing::Values(TextCase{0.0, "0s"}, TextCase{17.75, "18s"},
                                           TextCase{59.4, "59s"}, TextCase{59.6, "1m00s"},
                                           TextCase{256.0, "4m16s"}, TextCase{3599.6, "1h00m"},
                                           TextCase{7680.0, "2h08m"}, TextCase{86399.0, "24h00m"},
                                           TextCase{86400.0 * 3 + 4 * 3600.0, "3d04h"}));

struct GroupCase {
  int used;
  int dots;
  int group;
};

class Grouping : public ::testing::TestWithParam<GroupCase> {};

// The smallest power of two that makes the used columns fit the dot columns.
TEST_P(Grouping, SmallestPowerOfTwoThatFits) {
  EXPECT_EQ(columns_per_dot(GetParam().used, GetParam().dots), GetParam().group);
}

INSTANTIATE_TEST_SUITE_P(TrendChart, Grouping,
                         ::testing::Values(GroupCase{0, 100, 1}, GroupCase{100, 100, 1},
                                           GroupCase{101, 100, 2}, GroupCase{200, 100, 2},
                                           GroupCase{201, 100, 4}, GroupCase{1024, 142, 8},
                                           GroupCase{1024, 2000, 1}));

}  // namespace
}  // namespace km475
