// The logging schedule fed reply times: both midnight examples row by row, the equality at the
// interval, replies slower than the interval, the lagging schedule at midnight, intervals of a
// day and more, the clock set back within a day and across midnight, and random clocks that only
// go forward (steps and resumes included) against the schedule's steps as they read.
#include "run/logging_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace km475 {
namespace {

constexpr CalendarDate kDate{2026, 12, 24};

// The date `days` days after 1970-01-01.
CalendarDate date_of_day(long days) {
  const std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{days}}};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

CalendarDate next_day(const CalendarDate& date) {
  const std::chrono::year_month_day ymd{std::chrono::year{date.year},
                                        std::chrono::month{static_cast<unsigned>(date.month)},
                                        std::chrono::day{static_cast<unsigned>(date.day)}};
  return date_of_day(std::chrono::sys_days{ymd}.time_since_epoch().count() + 1);
}

// The due test for a reply on a clock that only runs forward: the monotonic span since the
// previous reply is the time-of-day step, and a time of day below the previous one is the next
// date.
bool due(LoggingSchedule& schedule, double reply) {
  double elapsed = reply - schedule.NOW_TIM();
  CalendarDate date = schedule.now_date();
  if (elapsed < 0) {
    elapsed += LoggingSchedule::kDaySeconds;
    date = next_day(date);
  }
  return schedule.record_due({date, reply}, elapsed);
}

struct Row {
  double reply;  // time of day of the accepted reply
  int over_tim;  // after the due test
  bool due;
  double old_tim;  // after the record (or unchanged)
  int overset;
};

// Feeds each reply in turn; a due reply gets its record.
void expect_rows(LoggingSchedule& schedule, const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "reply at " << row.reply);
    const bool is_due = due(schedule, row.reply);
    EXPECT_EQ(schedule.NOW_TIM(), row.reply);
    EXPECT_EQ(schedule.OVER_TIM(), row.over_tim);
    EXPECT_EQ(is_due, row.due);
    if (is_due) schedule.record_written(row.reply);
    EXPECT_NEAR(schedule.OLD_TIM(), row.old_tim, 1e-9);
    EXPECT_EQ(schedule.OVERSET(), row.overset);
  }
}

// Replies every `step` seconds from `first` up to (not past) `last`, in hundredths, wrapping at
// midnight.
std::vector<double> replies(double first, double step, double last) {
  std::vector<double> times;
  const long day = 8640000;
  for (long t = std::lround(first * 100); t <= std::lround(last * 100);
       t += std::lround(step * 100)) {
    times.push_back(static_cast<double>(t % day) / 100.0);
  }
  return times;
}

// A schedule whose first record was written at `point`.
LoggingSchedule anchored(int interval, double point) {
  LoggingSchedule schedule(interval, {kDate, point});
  EXPECT_TRUE(due(schedule, point));
  schedule.record_written(point);
  EXPECT_EQ(schedule.OLD_TIM(), point);
  EXPECT_FALSE(schedule.FIRST_TIM());
  return schedule;
}

// The first reply of a run is due whatever the interval, and anchors the grid at its own time.
TEST(LoggingSchedule, FirstReplyIsDueAndAnchors) {
  LoggingSchedule schedule(3600, {kDate, 1000.0});
  EXPECT_TRUE(schedule.FIRST_TIM());
  ASSERT_TRUE(due(schedule, 1000.5));
  schedule.record_written(1000.5);
  EXPECT_EQ(schedule.OLD_TIM(), 1000.5);
  EXPECT_FALSE(due(schedule, 4600.4));
  EXPECT_TRUE(due(schedule, 4600.5));  // exactly OLD_TIM + interval
}

// Interval 10 s, replies every 1.5 s, latest point 23:59:45: the rows of the midnight example.
TEST(LoggingSchedule, MidnightExampleRowByRow) {
  LoggingSchedule schedule = anchored(10, 86385.00);
  for (double t : replies(86386.30, 1.5, 86393.80)) {
    EXPECT_FALSE(due(schedule, t)) << t;
  }
  std::vector<Row> rows = {
      {86395.30, 0, true, 86395.00, 0},  {86396.80, 0, false, 86395.00, 0},
      {86398.30, 0, false, 86395.00, 0}, {86399.80, 0, false, 86395.00, 0},
      {1.30, 1, false, 86395.00, 0},     {2.80, 1, false, 86395.00, 0},
      {4.30, 1, false, 86395.00, 0},     {5.80, 1, true, 5.00, 0},
  };
  for (double t : replies(7.30, 1.5, 14.80)) rows.push_back({t, 0, false, 5.00, 0});
  rows.push_back({16.30, 0, true, 15.00, 0});
  expect_rows(schedule, rows);
}

// Interval 10 s, latest point 86389.50: the point is carried before the clock passes midnight.
TEST(LoggingSchedule, PointCarriedBeforeTheClockRowByRow) {
  LoggingSchedule schedule = anchored(10, 86389.50);
  for (double t : replies(86390.60, 1.5, 86398.10)) {
    EXPECT_FALSE(due(schedule, t)) << t;
  }
  std::vector<Row> rows = {{86399.60, 0, true, -0.50, 1}};
  for (double t : replies(1.10, 1.5, 8.60)) rows.push_back({t, 1, false, -0.50, 1});
  rows.push_back({10.10, 1, true, 9.50, 0});
  rows.push_back({11.60, 0, false, 9.50, 0});
  expect_rows(schedule, rows);
}

// Replies 3 s apart with a 1 s interval: every reply is due, the grid moves 1 s at a time.
TEST(LoggingSchedule, SlowRepliesWriteARecordEach) {
  LoggingSchedule schedule = anchored(1, 100.0);
  for (int i = 1; i <= 5; ++i) {
    const double t = 100.0 + 3.0 * i;
    ASSERT_TRUE(due(schedule, t)) << t;
    schedule.record_written(t);
    EXPECT_EQ(schedule.OLD_TIM(), 100.0 + i);
  }
}

// A schedule lagging behind the clock at midnight keeps a record at every reply until its point
// passes midnight too, and then keeps to the interval again.
TEST(LoggingSchedule, LaggingScheduleKeepsRecordingAcrossMidnight) {
  LoggingSchedule schedule = anchored(1, 86390.0);
  int records = 0;
  double t = 86390.0;
  for (int i = 0; i < 20; ++i) {  // replies 2 s apart: 20 records, the point 20 s further
    t += 2.0;
    const double reply = t >= LoggingSchedule::kDaySeconds ? t - LoggingSchedule::kDaySeconds : t;
    ASSERT_TRUE(due(schedule, reply)) << reply;
    schedule.record_written(reply);
    ++records;
  }
  EXPECT_EQ(records, 20);
  EXPECT_EQ(schedule.OLD_TIM(), 10.0);  // 86410 carried
  EXPECT_EQ(schedule.OVER_TIM(), 0);
  EXPECT_EQ(schedule.OVERSET(), 0);
  // The clock stands at 30: faster replies are due every second of the grid again.
  EXPECT_TRUE(due(schedule, 30.1));
}

class LongInterval : public ::testing::TestWithParam<int> {};

// Intervals of a day or more give one record per interval, counted over the midnights passed:
// with a reply every half hour, a record is due exactly when the clock reaches the next point.
TEST_P(LongInterval, GivesARecordEveryInterval) {
  const int interval = GetParam();
  const double first = 36000.0;
  LoggingSchedule schedule = anchored(interval, first);
  double clock = first;  // seconds since the midnight before the first record
  for (int record = 1; record <= 3; ++record) {
    const double next = first + static_cast<double>(record) * interval;
    bool written = false;
    while (!written) {
      clock += 1800.0;
      ASSERT_LE(clock, next) << "record " << record << " never came due";
      const double reply = std::fmod(clock, LoggingSchedule::kDaySeconds);
      written = due(schedule, reply);
      EXPECT_EQ(written, clock == next) << "record " << record << " at " << clock;
      if (written) schedule.record_written(reply);
    }
    EXPECT_EQ(schedule.OLD_TIM(), std::fmod(next, LoggingSchedule::kDaySeconds));
    EXPECT_EQ(schedule.OVER_TIM(), 0);
    EXPECT_EQ(schedule.OVERSET(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LongInterval,
                         ::testing::Values(86400, 90000, 129600, 172800, 259200 + 1800));

// A clock set back an hour, with replies faster than the interval, counts as a midnight for one
// due test: one record at once, then none until the clock reaches the schedule point again (not
// a record at every reply while the schedule made up a day it never lost).
TEST(LoggingSchedule, ClockSetBackGivesOneRecordThenWaitsForTheSchedulePoint) {
  LoggingSchedule schedule = anchored(10, 43495.0);  // 12:04:55
  ASSERT_TRUE(schedule.record_due({kDate, 43505.0}, 10.0));
  schedule.record_written(43505.0);
  const double set_back = 43506.5 - 3600.0;  // 11:05:06.5, 1.5 s after the previous reply
  ASSERT_TRUE(schedule.record_due({kDate, set_back}, 1.5));
  EXPECT_EQ(schedule.OVER_TIM(), 1);
  schedule.record_written(set_back);
  EXPECT_EQ(schedule.OVER_TIM(), 0);
  EXPECT_EQ(schedule.OVERSET(), 0);
  EXPECT_DOUBLE_EQ(schedule.OLD_TIM(), 43515.0);
  int records = 0;
  for (double t = set_back + 1.5; t < 43525.0; t += 1.5) {
    if (schedule.record_due({kDate, t}, 1.5)) ++records;
  }
  EXPECT_EQ(records, 0);
  EXPECT_TRUE(schedule.record_due({kDate, 43525.5}, 1.5));  // OLD_TIM + interval, an hour on
}

// A clock set back across midnight (00:00:12 to 23:59:52 the day before) gives one record at
// once, and then none until the clock has passed midnight again and reached the schedule point:
// not a record at every reply while the schedule climbs through the day.
TEST(LoggingSchedule, ClockSetBackAcrossMidnightWaitsForThePointTheNextDay) {
  const CalendarDate today = next_day(kDate);
  LoggingSchedule schedule = anchored(10, 86395.0);
  ASSERT_TRUE(schedule.record_due({today, 5.5}, 10.5));  // the point 86405 carried to 5
  schedule.record_written(5.5);
  ASSERT_FALSE(schedule.record_due({today, 11.5}, 6.0));
  ASSERT_TRUE(schedule.record_due({kDate, 86393.0}, 1.5));  // set back 20 s
  schedule.record_written(86393.0);
  EXPECT_DOUBLE_EQ(schedule.OLD_TIM(), 15.0);
  EXPECT_EQ(schedule.OVER_TIM(), 0);
  EXPECT_EQ(schedule.OVERSET(), 1);  // the point stands in the next day
  int records = 0;
  double t = 86393.0;
  for (int i = 0; i < 20; ++i) {  // to 00:00:23 of the next day again
    t = std::fmod(t + 1.5, LoggingSchedule::kDaySeconds);
    if (schedule.record_due({t < 86393.0 ? today : kDate, t}, 1.5)) ++records;
  }
  EXPECT_EQ(records, 0);
  EXPECT_TRUE(schedule.record_due({today, 25.0}, 1.5));  // OLD_TIM + interval
}

// A date set another day back or on, the time of day going on with the time that passed, is no
// clock step: the records keep to the grid.
TEST(LoggingSchedule, DateChangedByWholeDaysKeepsTheGrid) {
  for (const long days : {-7L, -1L, 1L, 30L}) {
    SCOPED_TRACE(days);
    LoggingSchedule schedule = anchored(10, 43200.0);
    const auto today = std::chrono::sys_days{std::chrono::year{2026} / 12 / 24};
    const CalendarDate other = date_of_day(today.time_since_epoch().count() + days);
    EXPECT_FALSE(schedule.record_due({other, 43201.5}, 1.5));
    EXPECT_FALSE(schedule.record_due({other, 43209.0}, 7.5));
    EXPECT_TRUE(schedule.record_due({other, 43210.5}, 1.5));
    schedule.record_written(43210.5);
    EXPECT_EQ(schedule.OVER_TIM(), 0);
    EXPECT_EQ(schedule.OVERSET(), 0);
    EXPECT_FALSE(schedule.record_due({other, 43219.5}, 9.0));
    EXPECT_TRUE(schedule.record_due({other, 43220.0}, 0.5));
  }
}

// The schedule's steps as they read, one statement each, on the time of day alone: a reading
// below the previous one is a midnight; OVER_TIM and OVERSET counted as days and netted after a
// record, so that a schedule lagging at midnight and intervals of a day or more keep their grid.
class ScheduleSteps {
 public:
  ScheduleSteps(int interval, double start) : interval_(interval), old_(start), now_(start) {}
  bool due(double reply) {
    if (now_ > reply) ++over_;  // a midnight since the previous reply
    now_ = reply;
    if (first_) return true;
    return now_ + 86400.0 * (over_ - overset_) >= old_ + interval_;
  }
  void written(double reply) {
    int ahead = over_ - overset_;
    if (first_) {
      old_ = reply;
      first_ = false;
      ahead = 0;
    } else {
      old_ += interval_;
    }
    while (old_ > 86399.0) {
      old_ -= 86400.0;
      --ahead;
    }
    over_ = std::max(ahead, 0);
    overset_ = std::max(-ahead, 0);
  }
  double old_tim() const { return old_; }
  int over_tim() const { return over_; }
  int overset() const { return overset_; }

 private:
  int interval_;
  double old_;
  double now_;
  int over_ = 0;
  int overset_ = 0;
  bool first_ = true;
};

// A wall clock that only goes forward, read in hundredths as the system clock gives it, and the
// monotonic clock beside it.
class ForwardClock {
 public:
  explicit ForwardClock(long start_hundredths) : wall_(start_hundredths) {}
  // Replies come `span` seconds apart; the wall clock goes `extra` seconds further (a clock set
  // forward) and, with `suspended`, the monotonic clock with it (a resume).
  void advance(double span, double extra, bool suspended) {
    const long forward = std::lround((span + extra) * 100.0);
    wall_ += forward;
    monotonic_ += suspended ? static_cast<double>(forward) / 100.0 : span;
  }
  DatedTime reading() const {
    constexpr long kDay = 8'640'000;
    return {date_of_day(wall_ / kDay), static_cast<double>(wall_ % kDay) / 100.0};
  }
  double monotonic() const { return monotonic_; }

 private:
  long wall_;  // hundredths since 1970-01-01
  double monotonic_ = 0.0;
};

// On random clocks that only go forward (replies fast and slow, midnights, clocks set forward
// across midnight and resumes after a suspend, up to days at a time), over short and long
// intervals, the schedule decides every reply as its steps do and keeps the same state.
TEST(LoggingSchedule, ForwardClocksFollowTheSteps) {
  std::mt19937 random(475);
  const std::vector<int> intervals = {1, 2, 10, 60, 3600, 86400, 90000, 172800};
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  constexpr long kStartDay = 20811;  // 2026-12-24
  int records = 0;
  int midnights = 0;
  for (int trial = 0; trial < 400; ++trial) {
    const int interval = intervals[random() % intervals.size()];
    // Half of the runs start within a few intervals of midnight.
    const double before_midnight = unit(random) < 0.5 ? unit(random) * 3.0 * interval : 0.0;
    const double start_time =
        before_midnight > 0.0 ? std::fmod(86400.0 - std::fmod(before_midnight, 86400.0), 86400.0)
                              : unit(random) * 86400.0;
    ForwardClock clock(kStartDay * 8'640'000L + std::lround(start_time * 100.0));
    LoggingSchedule schedule(interval, clock.reading());
    ScheduleSteps steps(interval, clock.reading().time_of_day);
    double previous = clock.monotonic();
    for (int reply = 0; reply < 500; ++reply) {
      const double kind = unit(random);
      const double span = kind < 0.8 ? 0.05 + unit(random) * 3.0 : unit(random) * 2.0 * interval;
      double extra = 0.0;
      if (kind > 0.9)
        extra = unit(random) < 0.5 ? unit(random) * 120.0 : unit(random) * 3 * 86400.0;
      clock.advance(span, extra, kind > 0.95);
      const DatedTime now = clock.reading();
      SCOPED_TRACE(::testing::Message() << "trial " << trial << " interval " << interval
                                        << " reply " << reply << " at " << now.time_of_day);
      if (now.time_of_day < schedule.NOW_TIM()) ++midnights;
      const bool is_due = schedule.record_due(now, clock.monotonic() - previous);
      previous = clock.monotonic();
      ASSERT_EQ(is_due, steps.due(now.time_of_day));
      if (is_due) {
        schedule.record_written(now.time_of_day);
        steps.written(now.time_of_day);
        ++records;
      }
      ASSERT_EQ(schedule.OLD_TIM(), steps.old_tim());
      ASSERT_EQ(schedule.OVER_TIM(), steps.over_tim());
      ASSERT_EQ(schedule.OVERSET(), steps.overset());
    }
  }
  // The clocks did cross midnight and write records, many times over.
  EXPECT_GT(midnights, 1000);
  EXPECT_GT(records, 20000);
}

}  // namespace
}  // namespace km475
