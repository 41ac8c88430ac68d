#pragma once
// Virtual time for whole-program tests: a clock that moves only when the program waits, and a
// queue of things due at given virtual moments (a byte arriving from the simulated meter, say).
//
// run_until(t) runs every due action in time order, with the clock standing at each action's
// moment while it runs, then leaves the clock at t. Actions may schedule further actions.
// The wall clock (time of day and date) follows the monotonic reading from a start point, and can
// be set to another time or date to test midnight crossings and clock changes.
#include <functional>
#include <map>
#include <utility>

#include "clock/clock.h"

namespace km475::testing {

class VirtualTime final : public Clock {
 public:
  // The wall clock starts at start_time_of_day seconds on start_date; monotonic starts at 0.
  explicit VirtualTime(CalendarDate start_date = {2026, 12, 22},
                       double start_time_of_day = 36000.0);

  double time_of_day() const override;
  CalendarDate date() const override;
  double monotonic() const override { return now_; }

  // Runs an action at virtual moment `at` (monotonic seconds); a moment in the past runs at the
  // next run_until. Actions at the same moment run in the order they were scheduled.
  void schedule(double at, std::function<void()> action);
  void run_until(double t);
  // The moment of the earliest pending action, or a large number when none is pending.
  double next_due() const;

  // Sets the wall clock to a date and time of day from now on, without moving monotonic time
  // (a manual clock change, or a test placing the run just before midnight).
  void set_wall_clock(CalendarDate date, double time_of_day);

 private:
  double wall_seconds() const;  // seconds since the epoch day 0 of wall_date_ origin

  double now_ = 0.0;
  long sequence_ = 0;
  std::multimap<std::pair<double, long>, std::function<void()>> due_;
  // Wall clock = wall_base_days_ (days since 1970-01-01) * 86400 + wall_base_seconds_ + (now_ -
  // wall_base_now_)
  long wall_base_days_ = 0;
  double wall_base_seconds_ = 0.0;
  double wall_base_now_ = 0.0;
};

}  // namespace km475::testing
