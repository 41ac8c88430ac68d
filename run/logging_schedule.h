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
// A reading that went backwards without a day having passed on the monotonic clock is the clock
// being set back, not a midnight. It still counts as one for that reply's due test, as the
// time-of-day rules have it, but that day is not carried on after the record: otherwise every
// reply would be due until the schedule had made up a day it never lost.
namespace km475 {

class LoggingSchedule {
 public:
  static constexpr double kDaySeconds = 86400.0;

  // A schedule for a run started at time of day start_time, logging every interval seconds.
  LoggingSchedule(int interval, double start_time);

  // Notes the time of day of an accepted reply, `elapsed` monotonic seconds after the previous
  // one (a reading below the previous one means the clock passed midnight, or was set back),
  // and answers whether a record is due for it.
  bool record_due(double reply_time, double elapsed);
  // The record for the reply at reply_time has been written: moves the schedule on one interval
  // (the first record anchors it at its own time).
  void record_written(double reply_time);

  double OLD_TIM() const { return old_tim_; }
  double NOW_TIM() const { return now_tim_; }
  int OVER_TIM() const { return over_tim_; }
  int OVERSET() const { return overset_; }
  bool FIRST_TIM() const { return first_tim_; }

 private:
  // The latest schedule point goes past 86399 (not 86400) before it is carried.
  static constexpr double kLastPoint = 86399.0;
  // How far the time of day may disagree with the monotonic clock across a real midnight.
  static constexpr double kMidnightTolerance = 2.0;

  int interval_;
  double old_tim_;
  double now_tim_;
  int over_tim_ = 0;
  int overset_ = 0;
  int set_back_days_ = 0;  // of over_tim_, the backward steps that were clock changes
  bool first_tim_ = true;
};

}  // namespace km475
