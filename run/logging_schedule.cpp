#include "run/logging_schedule.h"

#include <cmath>

namespace km475 {

LoggingSchedule::LoggingSchedule(int interval, double start_time)
    : interval_(interval), old_tim_(start_time), now_tim_(start_time) {}

bool LoggingSchedule::record_due(double reply_time, double elapsed) {
  if (now_tim_ > reply_time) {
    ++over_tim_;
    const double midnight_step = reply_time + kDaySeconds - now_tim_;
    if (std::abs(midnight_step - elapsed) > kMidnightTolerance) ++set_back_days_;
  }
  now_tim_ = reply_time;
  if (first_tim_) return true;
  return now_tim_ + kDaySeconds * (over_tim_ - overset_) >= old_tim_ + interval_;
}

void LoggingSchedule::record_written(double reply_time) {
  int days_ahead;  // days the clock stands ahead of the schedule point
  if (first_tim_) {
    old_tim_ = reply_time;
    first_tim_ = false;
    days_ahead = 0;
  } else {
    old_tim_ += interval_;
    days_ahead = over_tim_ - set_back_days_ - overset_;
  }
  set_back_days_ = 0;
  while (old_tim_ > kLastPoint) {
    old_tim_ -= kDaySeconds;
    --days_ahead;
  }
  over_tim_ = days_ahead > 0 ? days_ahead : 0;
  overset_ = days_ahead < 0 ? -days_ahead : 0;
}

}  // namespace km475
