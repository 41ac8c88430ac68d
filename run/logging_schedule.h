#pragma once
// When a saving run writes a record: a grid of schedule points, the first record's time plus
// whole multiples of the logging interval, kept as a time of day.
//
// The clock's time of day starts again at 0 at midnight, so the schedule counts days:
//   OVER_TIM  midnights the clock has passed (a reading that went backwards) since the latest
//             record;
//   OVERSET   days the latest record's schedule point OLD_TIM was carried past (it is kept
//             modulo one day, between -1 and 86399).
// A record is due at the first record of the run (FIRST_TIM), or when
//   NOW_TIM + 86400 * (OVER_TIM - OVERSET) >= OLD_TIM + interval.
// With both counts 0 or both 1 that is NOW_TIM >= OLD_TIM + interval; with the clock past
// midnight and the point not (1, 0) it is NOW_TIM + 86400 >= OLD_TIM + interval; with the point
// carried and the clock not yet past midnight (0, 1) it never holds.
//
// After a record the two counts are netted, so a day the clock has passed and the schedule not
// stays counted: when replies come slower than the interval and the schedule lags behind the
// clock at midnight, records keep coming at every reply until the schedule point too passes
// midnight, instead of stopping until that point comes round again a day later. The same
// counting gives an interval of a day or more a record every interval: each midnight the clock
// passes raises OVER_TIM, and each day the point is carried raises OVERSET.
//
// The clock going forward, however it does (replies, a midnight, a clock set forward across
// midnight, a resume from suspend), is judged by these rules alone: the grid stays, and the
// points a jump skipped come due at the replies after it, one each.
//
// The reply's date tells a midnight from the clock being set back. A time of day below the
// previous one is a midnight on a later date, and the clock set back within the day on the same
// date. A date set back with the time of day moved other than by the time that passed is the
// clock set back across midnight; with the time of day going on it is only the date changed by
// whole days, no step for the schedule. A set back is taken as the time-of-day rules have it for
// that reply's due test (so a record comes at once), but after the record it takes one day off
// the days the clock stands ahead of the schedule point: the point stays ahead of the clock by
// as much as the clock went back, and the records resume when the clock reaches it again,
// instead of one at every reply until the schedule has made up a day it never lost.
#include "clock/clock.h"

namespace km475 {

class LoggingSchedule {
 public:
  static constexpr double kDaySeconds = 86400.0;

  // A schedule for a run started at `start`, logging every interval seconds.
  LoggingSchedule(int interval, const DatedTime& start);

  // Notes the date and time of day of an accepted reply, `elapsed` monotonic seconds after the
  // previous one, and answers whether a record is due for it.
  bool record_due(const DatedTime& reply, double elapsed);
  // The record for the reply at reply_time has been written: moves the schedule on one interval
  // (the first record anchors it at its own time).
  void record_written(double reply_time);

  double OLD_TIM() const { return old_tim_; }
  double NOW_TIM() const { return now_tim_; }
  int OVER_TIM() const { return over_tim_; }
  int OVERSET() const { return overset_; }
  bool FIRST_TIM() const { return first_tim_; }
  const CalendarDate& now_date() const { return now_date_; }

 private:
  // The latest schedule point goes past 86399 (not 86400) before it is carried.
  static constexpr double kLastPoint = 86399.0;
  // How far the time of day may stray from the monotonic span between two readings (hundredths,
  // and the moments between reading one clock and the other) and still have moved with it.
  static constexpr double kStepTolerance = 2.0;

  // Whether the reply's reading, after the previous reply's, is the clock set back.
  bool set_back(const DatedTime& reply, double elapsed) const;

  int interval_;
  double old_tim_;
  double now_tim_;
  CalendarDate now_date_;  // the date of the latest accepted reply
  int over_tim_ = 0;
  int overset_ = 0;
  int set_back_days_ = 0;  // clock set backs since the latest record
  bool first_tim_ = true;
};

}  // namespace km475
