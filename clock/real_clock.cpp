/*
 * Reads the system clocks anew on each call, so a date and a time of day taken separately can lie
 * on either side of midnight.
 */
#include "clock/real_clock.h"

#include <ctime>

namespace km475 {
namespace {

struct LocalNow {
  std::tm fields{};
  long hundredths = 0;
};

LocalNow local_now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  LocalNow result;
  localtime_r(&now.tv_sec, &result.fields);
  // Truncated, not rounded, so it stays within 0 to 99.
  result.hundredths = now.tv_nsec / 10'000'000;
  return result;
}

}  // namespace

double RealClock::time_of_day() const {
  const LocalNow now = local_now();
  const long whole = now.fields.tm_hour * 3600L + now.fields.tm_min * 60L + now.fields.tm_sec;
  // Summed as integers and divided once: 13:01:01.57 gives 4686157, then 46861.57.
  return static_cast<double>(whole * 100 + now.hundredths) / 100.0;
}

CalendarDate RealClock::date() const {
  const LocalNow now = local_now();
  return {now.fields.tm_year + 1900, now.fields.tm_mon + 1, now.fields.tm_mday};
}

double RealClock::monotonic() const {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace km475
