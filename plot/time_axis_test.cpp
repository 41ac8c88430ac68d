// Tick steps and label formats of the time axis, the dates and the title.
#include "plot/time_axis.h"

#include <gtest/gtest.h>

namespace km475 {
namespace {

// 2026-12-24 00:00:00.
constexpr std::int64_t kDay = 1798070400;
constexpr std::int64_t kHour = 3600;

struct AxisCase {
  const char* name;
  std::int64_t first;
  std::int64_t last;
  double axis_px;
  double tick_s;
  const char* format;
};

class TimeAxisChoice : public ::testing::TestWithParam<AxisCase> {};

// The finest readable step for the span and the width, labelled for the span's dates.
TEST_P(TimeAxisChoice, PicksStepAndFormat) {
  const AxisCase& c = GetParam();
  const TimeAxis axis = choose_time_axis(c.first, c.last, c.axis_px, 10.0);
  EXPECT_EQ(axis.tick_s, c.tick_s);
  EXPECT_EQ(axis.format, c.format);
  EXPECT_GE(axis.subticks, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Spans, TimeAxisChoice,
    ::testing::Values(
        // 19980 s over 900 px: 5-character labels need 75 px apart, so half-hours.
        AxisCase{"WorkingDay", kDay + 9 * kHour, kDay + 9 * kHour + 19980, 900, 1800, "%H:%M"},
        AxisCase{"NarrowerPictureLongerStep", kDay + 9 * kHour, kDay + 9 * kHour + 19980, 400,
                 2 * kHour, "%H:%M"},
        AxisCase{"TenMinutes", kDay + 12 * kHour, kDay + 12 * kHour + 600, 900, 60, "%H:%M"},
        AxisCase{"TwoMinutesShowSeconds", kDay + 12 * kHour, kDay + 12 * kHour + 120, 900, 30,
                 "%H:%M:%S"},
        AxisCase{"AcrossMidnight", kDay + 22 * kHour, kDay + 26 * kHour, 900, kHour, "%m-%d %H:%M"},
        AxisCase{"FiveDaysShowDates", kDay, kDay + 5 * 86400, 900, 86400, "%Y-%m-%d"},
        // A lone record's 10 s on 900 px: 8-character labels 120 px apart, so 2 s.
        AxisCase{"LoneRecord", kDay + 12 * kHour, kDay + 12 * kHour, 900, 2, "%H:%M:%S"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A single time gets an axis a few seconds either side of it.
TEST(TimeAxisRange, LoneTimeIsPadded) {
  const TimeAxis axis = choose_time_axis(1000, 1000, 900, 10);
  EXPECT_LT(axis.from, 1000);
  EXPECT_GT(axis.to, 1000);
  const TimeAxis span = choose_time_axis(1000, 2000, 900, 10);
  EXPECT_EQ(span.from, 1000);
  EXPECT_EQ(span.to, 2000);
}

struct DateCase {
  int year, month, day, hour, minute, second;
  std::int64_t seconds;
  const char* date;
};

class LocalDates : public ::testing::TestWithParam<DateCase> {};

// Local date-times count seconds from 1970 like UTC, and give their date back.
TEST_P(LocalDates, CountAndNameTheDay) {
  const DateCase& c = GetParam();
  EXPECT_EQ(local_seconds(c.year, c.month, c.day, c.hour, c.minute, c.second), c.seconds);
  EXPECT_EQ(iso_date(c.seconds), c.date);
}

INSTANTIATE_TEST_SUITE_P(
    Dates, LocalDates,
    ::testing::Values(DateCase{1970, 1, 1, 0, 0, 0, 0, "1970-01-01"},
                      DateCase{1980, 1, 1, 0, 0, 1, 315532801, "1980-01-01"},
                      DateCase{1999, 12, 31, 23, 59, 59, 946684799, "1999-12-31"},
                      DateCase{2000, 2, 29, 12, 0, 0, 951825600, "2000-02-29"},
                      DateCase{2026, 12, 24, 21, 4, 43, kDay + 75883, "2026-12-24"}));

// The title is the report's date, or its first and last date.
TEST(DateSpanTitle, NamesOneDateOrTheSpan) {
  EXPECT_EQ(date_span_title(kDay + 60, kDay + 86399), "2026-12-24");
  EXPECT_EQ(date_span_title(kDay + 60, kDay + 86400), "2026-12-24 to 2026-12-25");
}

}  // namespace
}  // namespace km475
