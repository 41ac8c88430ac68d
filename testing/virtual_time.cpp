/*
 * Keeps a monotonic reading that only run_until() moves, and never backwards. The wall clock is
 * derived from it: set_wall_clock() stores a date, a time of day and the current reading, and
 * time_of_day() and date() add what has passed since. Both round down to hundredths alike, so they
 * cross midnight together.
 */
#include "testing/virtual_time.h"

#include <cmath>
#include <limits>

namespace km475::testing {
namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
long days_from_civil(CalendarDate d) {
  // Years are counted from March, which puts the leap day last: January 2027 belongs to 2026 as
  // month 10.
  const int y = d.year - (d.month <= 2 ? 1 : 0);
  // The shift makes negative years round down: -1 falls in era -1, not 0.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long mp = (d.month + 9) % 12;
  const long doy = (153 * mp + 2) / 5 + d.day - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CalendarDate civil_from_days(long z) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  return {year, month, day};
}

}  // namespace

VirtualTime::VirtualTime(CalendarDate start_date, double start_time_of_day) {
  set_wall_clock(start_date, start_time_of_day);
}

double VirtualTime::wall_seconds() const { return wall_base_seconds_ + (now_ - wall_base_now_); }

double VirtualTime::time_of_day() const {
  // Whole hundredths, as the system clock gives them; the small bias keeps 0.1 s steps exact.
  const double hundredths = std::floor(wall_seconds() * 100.0 + 1e-6);
  // Started at 86399.5 and run to 0.7, the clock has 8640020 hundredths: 0.2 s here, and one day
  // more in date().
  const double day_hundredths = std::fmod(hundredths, 8'640'000.0);
  return (day_hundredths < 0 ? day_hundredths + 8'640'000.0 : day_hundredths) / 100.0;
}

CalendarDate VirtualTime::date() const {
  const double days = std::floor((std::floor(wall_seconds() * 100.0 + 1e-6)) / 8'640'000.0);
  return civil_from_days(wall_base_days_ + static_cast<long>(days));
}

void VirtualTime::schedule(double at, std::function<void()> action) {
  // The sequence number orders actions due at the same moment.
  due_.emplace(std::make_pair(at, sequence_++), std::move(action));
}

void VirtualTime::run_until(double t) {
  while (!due_.empty() && due_.begin()->first.first <= t) {
    auto first = due_.begin();
    // The action leaves the queue before it runs, since it may schedule others; those due by t run
    // in this same loop.
    auto action = std::move(first->second);
    if (first->first.first > now_) now_ = first->first.first;
    due_.erase(first);
    action();
  }
  if (t > now_) now_ = t;
}

double VirtualTime::next_due() const {
  return due_.empty() ? std::numeric_limits<double>::max() : due_.begin()->first.first;
}

void VirtualTime::set_wall_clock(CalendarDate date, double time_of_day) {
  wall_base_days_ = days_from_civil(date);
  wall_base_seconds_ = time_of_day;
  wall_base_now_ = now_;
}

}  // namespace km475::testing
