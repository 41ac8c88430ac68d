// Date and time-of-day texts as the screen and the report write them; the date and time of
// day read as of one moment; the host clock that spans are measured on.
#include "clock/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "clock/real_clock.h"

namespace km475 {
namespace {

// MM/DD/YY with leading zeros and the year modulo 100.
TEST(FormatDate, TwoDigitsEachYearModulo100) {
  EXPECT_EQ(format_date({2001, 3, 7}), "03/07/01");
  EXPECT_EQ(format_date({1993, 12, 21}), "12/21/93");
  EXPECT_EQ(format_date({2100, 1, 1}), "01/01/00");
}

// HH:MM:SS with the fraction of a second dropped.
TEST(FormatTimeOfDay, DropsFractions) {
  EXPECT_EQ(format_time_of_day(86399.99), "23:59:59");
  EXPECT_EQ(format_time_of_day(5.80), "00:00:05");
  EXPECT_EQ(format_time_of_day(0.0), "00:00:00");
  EXPECT_EQ(format_time_of_day(3600.0 * 13 + 61.0), "13:01:01");
}

// A clock read at moments 0.01 s apart, one reading after the other, from 23:59:59.99 on
// 31 December 2026: midnight falls between the first and the second reading.
class ClockAtMidnight final : public Clock {
 public:
  double time_of_day() const override { return std::fmod(moment(), 86400.0); }
  CalendarDate date() const override {
    return moment() < 86400.0 ? CalendarDate{2026, 12, 31} : CalendarDate{2027, 1, 1};
  }
  double monotonic() const override { return moment(); }

 private:
  double moment() const { return 86399.99 + 0.01 * static_cast<double>(readings_++); }
  mutable int readings_ = 0;
};

// The date and the time of day come from one moment, also when midnight falls between the
// readings: never the old date with the new day's time.
TEST(ReadDatedTime, PairsTheTimeWithItsOwnDate) {
  const ClockAtMidnight clock;
  const DatedTime now = read_dated_time(clock);
  EXPECT_EQ(now.date, (CalendarDate{2027, 1, 1}));
  EXPECT_NEAR(now.time_of_day, 0.02, 1e-9);
}

// Spans are read on CLOCK_BOOTTIME, the clock that goes on while the machine is suspended (on
// a machine that never was, it reads as CLOCK_MONOTONIC does).
TEST(RealClockSpans, ReadTheClockThatCountsSuspendedTime) {
  const auto boottime = [] {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
  };
  const double before = boottime();
  const double span_clock = RealClock().monotonic();
  const double after = boottime();
  EXPECT_GE(span_clock, before - 1e-6);
  EXPECT_LE(span_clock, after + 1e-6);
}

}  // namespace
}  // namespace km475
