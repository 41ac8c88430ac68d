/*
 * Keeps the schedule in two steps per reply. record_due first takes in the reading and its day
 * counts, then tests it; record_written, called once that record is out, advances the point and
 * nets the counts for the next test.
 */
#include "run/logging_schedule.h"

#include <cmath>

namespace km475 {
namespace {

// x taken modulo one day into (-43200, 43200]: a time-of-day step the shorter way round.
double shorter_way_round(double x) {
  constexpr double kDay = LoggingSchedule::kDaySeconds;
  double r = std::fmod(x, kDay);
  // fmod keeps the sign of x, so one correction is enough: 86380 becomes -20.
  if (r > kDay / 2) r -= kDay;
  if (r <= -kDay / 2) r += kDay;
  return r;
}

}  // namespace

LoggingSchedule::LoggingSchedule(int interval, const DatedTime& start)
    : interval_(interval),
      old_tim_(start.time_of_day),
      now_tim_(start.time_of_day),
      now_date_(start.date) {}

bool LoggingSchedule::set_back(const DatedTime& reply, double elapsed) const {
  if (reply.date > now_date_) return false;
  if (reply.date == now_date_) return reply.time_of_day < now_tim_;
  const double jump = shorter_way_round(reply.time_of_day - now_tim_ - elapsed);
  return std::abs(jump) > kStepTolerance;
}

bool LoggingSchedule::record_due(const DatedTime& reply, double elapsed) {
  // Must run before now_tim_ and now_date_ are overwritten, as it compares against the previous
  // reply.
  if (set_back(reply, elapsed)) ++set_back_days_;
  if (now_tim_ > reply.time_of_day) ++over_tim_;
  now_tim_ = reply.time_of_day;
  now_date_ = reply.date;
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
    // Can go negative: a set back from 11.5 to 86393 leaves over_tim_ at 0, giving -1.
    days_ahead = over_tim_ - set_back_days_ - overset_;
  }
  set_back_days_ = 0;
  // Long intervals need several passes: 36000 + 172800 takes two.
  while (old_tim_ > kLastPoint) {
    old_tim_ -= kDaySeconds;
    --days_ahead;
  }
  over_tim_ = days_ahead > 0 ? days_ahead : 0;
  overset_ = days_ahead < 0 ? -days_ahead : 0;
}

}  // namespace km475
