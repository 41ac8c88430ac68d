// The samples file's time stamps in several time zones: the offset in force at the moment
// (summer time included, negative and half-hour offsets), milliseconds cut, not rounded.
#include "samples/local_time.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

namespace km475 {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using std::chrono::system_clock;

// Sets TZ for its lifetime and puts the previous one back.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    if (const char* previous = ::getenv("TZ")) previous_ = previous;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~TimeZone() {
    if (previous_) {
      ::setenv("TZ", previous_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  TimeZone(const TimeZone&) = delete;
  TimeZone& operator=(const TimeZone&) = delete;

 private:
  std::optional<std::string> previous_;
};

struct TimeCase {
  const char* name;
  const char* zone;        // POSIX TZ rule, so the test needs no zone database
  long long epoch_millis;  // the moment, in milliseconds since 1970-01-01 00:00:00 UTC
  const char* expected;
};

// 1798143005123 ms: 2026-12-24 20:10:05.123 UTC; 1782475200000 ms: 2026-06-26 12:00:00 UTC.
const TimeCase kCases[] = {
    {"Utc", "UTC0", 1798143005123, "2026-12-24T20:10:05.123+00:00"},
    {"WinterTime", "CET-1CEST,M3.5.0,M10.5.0/3", 1798143005123, "2026-12-24T21:10:05.123+01:00"},
    {"SummerTime", "CET-1CEST,M3.5.0,M10.5.0/3", 1782475200000, "2026-06-26T14:00:00.000+02:00"},
    {"WestOfGreenwich", "EST5EDT,M3.2.0,M11.1.0", 1798143005123, "2026-12-24T15:10:05.123-05:00"},
    {"HalfHourEast", "IST-5:30", 1798143005123, "2026-12-25T01:40:05.123+05:30"},
    {"HalfHourWest", "NST3:30", 1798143005123, "2026-12-24T16:40:05.123-03:30"},
    {"MillisecondsCutNotRounded", "UTC0", 1798143005999, "2026-12-24T20:10:05.999+00:00"},
    {"WholeSecond", "UTC0", 1798143005000, "2026-12-24T20:10:05.000+00:00"},
};

class LocalTimeTest : public ::testing::TestWithParam<TimeCase> {};

// Each moment in its zone gives the expected stamp.
TEST_P(LocalTimeTest, FormatsTheLocalMomentWithItsOffset) {
  const TimeCase& c = GetParam();
  const TimeZone zone(c.zone);
  const system_clock::time_point t{milliseconds(c.epoch_millis)};
  EXPECT_EQ(format_local_time(t), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Zones, LocalTimeTest, ::testing::ValuesIn(kCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// A moment 0.9996 s into a second keeps 999 ms: the stamp never shows the next second early.
TEST(LocalTime, SubMillisecondIsCut) {
  const TimeZone zone("UTC0");
  const system_clock::time_point t =
      system_clock::time_point{seconds(1798143005)} + std::chrono::microseconds(999600);
  EXPECT_EQ(format_local_time(t), "2026-12-24T20:10:05.999+00:00");
}

}  // namespace
}  // namespace km475
