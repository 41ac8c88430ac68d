// Date and time-of-day texts as the screen and the report write them.
#include "clock/clock.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace km475
