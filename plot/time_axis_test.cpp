// Tick steps and label formats of the time axis, the dates and the title.
#include "plot/time_axis.h"

#include <gtest/gtest.h>

#include "readings/report_reader.h"

namespace km475 {
namespace {

// 2026-12-24 00:00:00.
const std::int64_t kDay = days_since_epoch({2026, 12, 24}) * kSecondsPerDay;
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
  CalendarDate date;
  int seconds_of_day;
  const char* iso;
};

class LocalDates : public ::testing::TestWithParam<DateCase> {};

// A record's local time, from its first to its last second of the day, names its date.
TEST_P(LocalDates, NameTheDay) {
  const DateCase& c = GetParam();
  ReportRecord record;
  record.date = c.date;
  record.seconds_of_day = c.seconds_of_day;
  EXPECT_EQ(iso_date(record.local_seconds()), c.iso);
}

INSTANTIATE_TEST_SUITE_P(Dates, LocalDates,
                         ::testing::Values(DateCase{{1970, 1, 1}, 0, "1970-01-01"},
                                           DateCase{{1980, 1, 1}, 86399, "1980-01-01"},
                                           DateCase{{1999, 12, 31}, 86399, "1999-12-31"},
                                           DateCase{{2000, 2, 29}, 43200, "2000-02-29"},
                                           DateCase{{2000, 3, 1}, 0, "2000-03-01"},
                                           DateCase{{2026, 12, 24}, 75883, "2026-12-24"}));

// The title is the report's date, or its first and last date.
TEST(DateSpanTitle, NamesOneDateOrTheSpan) {
  EXPECT_EQ(date_span_title(kDay + 60, kDay + 86399), "2026-12-24");
  EXPECT_EQ(date_span_title(kDay + 60, kDay + 86400), "2026-12-24 to 2026-12-25");
}

}  // namespace
}  // namespace km475
