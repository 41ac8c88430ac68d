/*
 * Turns dates and times of day into fixed-width text, and pairs a date with a time by reading the
 * date on both sides of it.
 */
#include "clock/clock.h"

#include <cmath>
#include <cstdio>

namespace km475 {

std::string format_date(const CalendarDate& date) {
  char text[16];
  // The second remainder keeps a negative year in range: -1 gives 99.
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", date.month % 100, date.day % 100,
                ((date.year % 100) + 100) % 100);
  return text;
}

std::string format_time_of_day(double seconds) {
  const double hours = std::floor(std::fmod(seconds / 3600.0, 24.0));
  const double minutes = std::floor(std::fmod(seconds / 60.0, 60.0));
  const double secs = std::floor(std::fmod(seconds, 60.0));
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(hours),
                static_cast<int>(minutes), static_cast<int>(secs));
  return text;
}

DatedTime read_dated_time(const Clock& clock) {
  CalendarDate before = clock.date();
  while (true) {
    const double time_of_day = clock.time_of_day();
    const CalendarDate after = clock.date();
    // When midnight falls in between, the later date becomes the next round's earlier one.
    if (after == before) return {after, time_of_day};
    before = after;
  }
}

}  // namespace km475
