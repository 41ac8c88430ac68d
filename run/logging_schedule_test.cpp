// The logging schedule fed reply times: both midnight examples row by row, the equality at the
// interval, replies slower than the interval, the lagging schedule at midnight and intervals of
// a day and more.
#include "run/logging_schedule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace km475 {
namespace {

// The due test for a reply on a clock that only runs forward: the monotonic span since the
// previous reply is the time-of-day step, across midnight too.
bool due(LoggingSchedule& schedule, double reply) {
  double elapsed = reply - schedule.NOW_TIM();
  if (elapsed < 0) elapsed += LoggingSchedule::kDaySeconds;
  return schedule.record_due(reply, elapsed);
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
  LoggingSchedule schedule(interval, point);
  EXPECT_TRUE(due(schedule, point));
  schedule.record_written(point);
  EXPECT_EQ(schedule.OLD_TIM(), point);
  EXPECT_FALSE(schedule.FIRST_TIM());
  return schedule;
}

// The first reply of a run is due whatever the interval, and anchors the grid at its own time.
TEST(LoggingSchedule, FirstReplyIsDueAndAnchors) {
  LoggingSchedule schedule(3600, 1000.0);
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

}  // namespace
}  // namespace km475

namespace km475 {
namespace {

// A clock set back an hour, with replies faster than the interval, counts as a midnight for one
// due test: one record at once, then none until the clock reaches the schedule point again (not
// a record at every reply while the schedule made up a day it never lost).
TEST(LoggingSchedule, ClockSetBackGivesOneRecordThenWaitsForTheSchedulePoint) {
  LoggingSchedule schedule = anchored(10, 43495.0);  // 12:04:55
  ASSERT_TRUE(schedule.record_due(43505.0, 10.0));
  schedule.record_written(43505.0);
  const double set_back = 43506.5 - 3600.0;  // 11:05:06.5, 1.5 s after the previous reply
  ASSERT_TRUE(schedule.record_due(set_back, 1.5));
  EXPECT_EQ(schedule.OVER_TIM(), 1);
  schedule.record_written(set_back);
  EXPECT_EQ(schedule.OVER_TIM(), 0);
  EXPECT_EQ(schedule.OVERSET(), 0);
  EXPECT_DOUBLE_EQ(schedule.OLD_TIM(), 43515.0);
  int records = 0;
  for (double t = set_back + 1.5; t < 43525.0; t += 1.5) {
    if (schedule.record_due(t, 1.5)) ++records;
  }
  EXPECT_EQ(records, 0);
  EXPECT_TRUE(schedule.record_due(43525.5, 1.5));  // OLD_TIM + interval, an hour on
}

}  // namespace
}  // namespace km475
