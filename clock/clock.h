#pragma once
// The three time readings the program uses, behind one interface so that tests can run in
// virtual time: the time of day (seconds since local midnight, in hundredths), the date, and a
// monotonic reading for measuring spans that a change of the wall clock must not disturb but
// that do count the time the machine was suspended.
#include <compare>
#include <string>

namespace km475 {

struct CalendarDate {
  int year = 2000;  // full year, e.g. 2026
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  friend auto operator<=>(const CalendarDate&, const CalendarDate&) = default;
};

// MM/DD/YY: two digits each, the year modulo 100.
std::string format_date(const CalendarDate& date);

// HH:MM:SS of a time of day in seconds; fractions of a second are dropped.
std::string format_time_of_day(double seconds);

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since local midnight, 0 to 86399.99, in whole hundredths.
  virtual double time_of_day() const = 0;
  virtual CalendarDate date() const = 0;
  // Seconds since an arbitrary origin, suspended time included; never goes back.
  virtual double monotonic() const = 0;
};

// The date and the time of day of one moment.
struct DatedTime {
  CalendarDate date;
  double time_of_day = 0.0;
};

// Reads the date and the time of day of one moment: a midnight between the readings would pair
// a time with the other day, so they are read again until the date stands still around them.
DatedTime read_dated_time(const Clock& clock);

}  // namespace km475
