// The accounting step: watt figure and energy span (monotonic, across midnight and clock
// changes), the watt-hours on the screen, and with saving on the records, their count and the
// end at the record total.
#include "run/accounting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/memory_screen.h"
#include "core/texts.h"
#include "run/recording_storage.h"
#include "testing/scripted_keyboard.h"
#include "testing/virtual_time.h"

namespace km475 {
namespace {

using testing::ScriptedKeyboard;
using testing::VirtualTime;

const Readings kReadings{"110.0V", "2.345A", "360.0 WT", "0.950PF", "", "", ""};

std::string watt_reply(std::string_view figure) {
  return std::string(figure) + "WT\n110.0V 2.345A 0.950PF\n";
}

// Virtual time read as a real clock is: every reading of the time of day or the date comes a
// hundredth after the one before, so a midnight can fall between any two readings.
class TickingClock final : public Clock {
 public:
  explicit TickingClock(VirtualTime& time) : time_(time) {}
  double time_of_day() const override {
    const double time_of_day = time_.time_of_day();
    tick();
    return time_of_day;
  }
  CalendarDate date() const override {
    const CalendarDate date = time_.date();
    tick();
    return date;
  }
  double monotonic() const override { return time_.monotonic(); }

 private:
  void tick() const { time_.run_until(time_.monotonic() + 0.01); }
  VirtualTime& time_;
};

class AccountingTest : public ::testing::Test {
 protected:
  // A run started at the given time of day on 1 March 2026; saving on or off. The run reads
  // `clock`, by default the virtual time itself.
  void start(double time_of_day, bool saving, int model = 1, const Clock* clock = nullptr) {
    time_.set_wall_clock({2026, 3, 1}, time_of_day);
    g_.SAVEF = saving ? kSavingOn : kSavingOff;
    g_.MODEL = model;
    const Clock& run_clock = clock != nullptr ? *clock : time_;
    report_.emplace(storage_, messages_, run_clock, g_);
    if (saving) {
      ASSERT_TRUE(report_->create());
    }
    accounting_.emplace(screen_, run_clock, *report_, g_);
  }
  bool reply_after(double seconds, std::string_view rec) {
    time_.run_until(time_.monotonic() + seconds);
    return accounting_->account(rec, kReadings);
  }

  VirtualTime time_;
  MemoryScreen screen_;
  ScriptedKeyboard keys_{time_, screen_};
  MessageLines messages_{screen_, keys_};
  RecordingStorage storage_;
  Globals g_;
  std::optional<ReportFile> report_;
  std::optional<Accounting> accounting_;
};

// Each reply adds watts times the span since the previous one; the first span begins at start,
// as does the elapsed time.
TEST_F(AccountingTest, EnergyAddsWattTimesSpan) {
  start(36000.0, false);
  EXPECT_FALSE(reply_after(10.0, watt_reply("360.0 ")));
  EXPECT_DOUBLE_EQ(accounting_->PTIM(), 10.0);
  EXPECT_DOUBLE_EQ(accounting_->WATTH(), 1.0);
  EXPECT_DOUBLE_EQ(accounting_->elapsed(), 10.0);
  EXPECT_EQ(screen_.text_at(19, 18, 11), "      1.000");
  EXPECT_FALSE(reply_after(3600.0, watt_reply("-72.0 ")));  // a negative figure lowers it
  EXPECT_DOUBLE_EQ(accounting_->WATTH(), -71.0);
  EXPECT_EQ(accounting_->WATTHS(), "    -71.000");
  EXPECT_FALSE(reply_after(36.0, "110.0V 2.345A 0.950PF\n"));  // no watt: previous figure kept
  EXPECT_DOUBLE_EQ(accounting_->WATT(), -72.0);
  EXPECT_DOUBLE_EQ(accounting_->WATTH(), -71.72);
  EXPECT_DOUBLE_EQ(accounting_->elapsed(), 3646.0);  // since the start, not the last span
}

// A kilowatt figure of 1.234 is 1234 W.
TEST_F(AccountingTest, KilowattsAreScaled) {
  start(36000.0, false, 3);
  EXPECT_FALSE(reply_after(1.0, "1.234KWT\n"));
  EXPECT_DOUBLE_EQ(accounting_->WATT(), 1234.0);
  EXPECT_EQ(screen_.text_at(21, 18, 11), "      0.343");  // models 2 and 3 use row 21
}

// Across midnight the span is the time that passed: 86399.80 to 1.30 is 1.50 s.
TEST_F(AccountingTest, MidnightSpanIsTheTimePassed) {
  start(86398.30, false);
  EXPECT_FALSE(reply_after(1.5, watt_reply("100.0 ")));
  EXPECT_NEAR(accounting_->TIM2(), 86399.80, 1e-6);
  EXPECT_FALSE(reply_after(1.5, watt_reply("100.0 ")));
  EXPECT_NEAR(accounting_->TIM2(), 1.30, 1e-6);
  EXPECT_NEAR(accounting_->PTIM(), 1.50, 1e-9);
}

// A clock set back an hour adds no day of energy; the span is the second that passed.
TEST_F(AccountingTest, ClockSetBackAddsNoDay) {
  start(36000.0, false);
  EXPECT_FALSE(reply_after(1.0, watt_reply("3600. ")));
  time_.set_wall_clock({2026, 3, 1}, 32400.0);
  EXPECT_FALSE(reply_after(1.0, watt_reply("3600. ")));
  EXPECT_DOUBLE_EQ(accounting_->PTIM(), 1.0);
  EXPECT_DOUBLE_EQ(accounting_->WATTH(), 2.0);
}

struct ClockPath {
  const char* name;
  int at_reply;                  // the path is taken just before this reply (0: never)
  double suspended;              // seconds the machine sleeps before that reply
  std::optional<int> to_day;     // the wall clock set at that reply: the day after the start's
  double to_time_of_day;         // date (0 the same, -1 the day before) and the time of day
  int records;                   // in the 120 replies
  std::string last_record_time;  // the time written into the last one
  double watthours;              // at 3600 W: the seconds the run took on the monotonic clock
};
void PrintTo(const ClockPath& c, std::ostream* os) { *os << c.name; }

class AccountingClockPath : public AccountingTest,
                            public ::testing::WithParamInterface<ClockPath> {};

// A saving run at 3600 W with a 10 s interval and replies every 1.5 s from 23:59:01, through
// midnight, while the clock takes one path. The clock going forward (across midnight, set by
// hand or after a suspend) keeps the grid: the points it skipped come at the next replies, and
// the run then records every 10 s. Set back (within the day or across midnight) it gives one
// record at once and then waits for the next schedule point. Energy counts the time that passed,
// a suspend included, never a clock set by hand. (In virtual time a suspend is the monotonic
// clock going on with the wall clock while the program waits, as CLOCK_BOOTTIME does.)
TEST_P(AccountingClockPath, KeepsTheGridAndTheEnergy) {
  const ClockPath& c = GetParam();
  g_.TCNT_VAL = 1000;
  g_.ITVAL_VAL = 10;
  start(86339.5, true);
  std::string last_record;
  for (int reply = 0; reply < 120; ++reply) {
    double wait = 1.5;
    if (reply == c.at_reply) wait += c.suspended;
    time_.run_until(time_.monotonic() + wait);
    if (reply == c.at_reply && c.to_day) {
      const std::chrono::sys_days start_day{std::chrono::year{2026} / 3 / 1};
      const std::chrono::year_month_day day{start_day + std::chrono::days{*c.to_day}};
      time_.set_wall_clock({static_cast<int>(day.year()), static_cast<int>(unsigned(day.month())),
                            static_cast<int>(unsigned(day.day()))},
                           c.to_time_of_day);
    }
    const int before = accounting_->TCOUNT();
    ASSERT_FALSE(accounting_->account(watt_reply("3600. "), kReadings));
    if (accounting_->TCOUNT() > before) last_record = format_time_of_day(accounting_->TIM2());
  }
  EXPECT_EQ(accounting_->TCOUNT(), c.records);
  EXPECT_EQ(last_record, c.last_record_time);
  EXPECT_DOUBLE_EQ(accounting_->WATTH(), c.watthours);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, AccountingClockPath,
    ::testing::Values(
        ClockPath{"NoStep", -1, 0.0, std::nullopt, 0.0, 18, "00:01:52", 180.0},
        // 23:59:56.5 to 00:00:30: the points 00:00:01 to 00:00:31 come at four replies running.
        ClockPath{"ForwardStepAcrossMidnight", 38, 0.0, 1, 30.0, 22, "00:02:31", 180.0},
        ClockPath{"ResumeAcrossMidnight", 38, 32.0, std::nullopt, 0.0, 22, "00:02:31", 212.0},
        // 23:59:16 to 23:59:30: the point 23:59:21 comes at once, and the grid stays.
        ClockPath{"ForwardStepWithinTheDay", 10, 0.0, 0, 86370.0, 20, "00:02:12", 180.0},
        // 23:59:31 to 22:59:31: one record, the next point is an hour away.
        ClockPath{"SetBackWithinTheDay", 20, 0.0, 0, 82771.0, 4, "22:59:31", 180.0},
        // 00:00:16 to 23:59:36 the day before: one record, then the points from 00:00:31 on.
        ClockPath{"SetBackAcrossMidnight", 50, 0.0, 0, 86376.0, 14, "00:01:12", 180.0},
        ClockPath{"DateSetBackAWeek", 50, 0.0, -6, 16.0, 18, "00:01:52", 180.0}),
    [](const auto& test) { return std::string(test.param.name); });

class AccountingAtMidnight : public AccountingTest, public ::testing::WithParamInterface<int> {};

// A reply read k hundredths before midnight on a clock that moves on between its readings, so
// that midnight falls between one reading and the next for one k or another. The first reply's
// record and the next one's (1.5 s on, after midnight) each stand under the block of their own
// date, and each date has one block.
TEST_P(AccountingAtMidnight, RecordStandsUnderItsOwnDate) {
  g_.TCNT_VAL = 1000;
  g_.ITVAL_VAL = 1;
  const TickingClock clock(time_);
  start(86398.0, true, 1, &clock);
  const double reply_moment = 86400.0 - 0.01 * GetParam();
  time_.run_until(time_.monotonic() + (reply_moment - time_.time_of_day()));
  ASSERT_FALSE(accounting_->account(watt_reply("100.0 "), kReadings));
  time_.run_until(time_.monotonic() + 1.5);
  ASSERT_FALSE(accounting_->account(watt_reply("100.0 "), kReadings));

  // Each date text of a block, and each record's time with the date of the block above it.
  std::vector<std::string> dates;
  std::vector<std::pair<std::string, std::string>> records;
  for (const std::string& piece : storage_.pieces) {
    if (piece.size() == 10 && piece[2] == '/') dates.push_back(piece.substr(0, 8));
    if (piece.size() > 8 && piece[0] != 'H' && piece[2] == ':' && piece[5] == ':') {
      records.emplace_back(piece.substr(0, 8), dates.back());
    }
  }
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(dates, (std::vector<std::string>{"03/01/26", "03/02/26"}));
  for (const auto& [time, date] : records) {
    EXPECT_EQ(date, time.starts_with("23:59:") ? "03/01/26" : "03/02/26") << time;
  }
  EXPECT_TRUE(records[1].first.starts_with("00:00:0")) << records[1].first;
}

INSTANTIATE_TEST_SUITE_P(HundredthsBeforeMidnight, AccountingAtMidnight, ::testing::Range(1, 11));

// Saving off: no record, no count on the screen, the run never ends by itself.
TEST_F(AccountingTest, SavingOffNeverEnds) {
  start(36000.0, false);
  g_.TCNT_VAL = 1;
  for (int i = 0; i < 50; ++i) ASSERT_FALSE(reply_after(2.0, watt_reply("100.0 ")));
  EXPECT_EQ(accounting_->TCOUNT(), 0);
  EXPECT_FALSE(screen_.contains("RECORD COUNT"));
  EXPECT_EQ(storage_.creates, 0);
}

// With a record total of 1 the first reply writes a record, shows a count of 1 and ends the run.
TEST_F(AccountingTest, RecordTotalOfOneEndsAfterFirstRecord) {
  g_.TCNT_VAL = 1;
  g_.ITVAL_VAL = 3600;
  start(36000.0, true);
  EXPECT_TRUE(reply_after(0.3, watt_reply("100.0 ")));
  EXPECT_EQ(accounting_->TCOUNT(), 1);
  EXPECT_EQ(screen_.text_at(19, 41, 14), "RECORD COUNT :");
  EXPECT_EQ(screen_.text_at(19, 56, 5), "    1");
  EXPECT_EQ(storage_.pieces.size(), kHeaderPieces + 1);
  EXPECT_EQ(storage_.pieces.back(), record_line(1, "10:00:00", kReadings, "      0.008"));
}

// Records follow the interval and the count runs up to the total, which ends the run.
TEST_F(AccountingTest, CountsRecordsUpToTheTotal) {
  g_.TCNT_VAL = 3;
  g_.ITVAL_VAL = 2;
  start(36000.0, true, 2);
  std::vector<int> counts;
  bool ended = false;
  while (!ended) {
    ended = reply_after(0.5, watt_reply("100.0 "));
    counts.push_back(accounting_->TCOUNT());
  }
  // Records at 0.5 s, 2.5 s and 4.5 s after the start.
  EXPECT_EQ(counts, (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2, 3}));
  EXPECT_EQ(screen_.text_at(21, 41, 14), "RECORD COUNT :");
  EXPECT_EQ(screen_.text_at(21, 56, 5), "    3");
}

// A record that cannot be written ends the run with the count and the schedule unchanged.
TEST_F(AccountingTest, FailedRecordLeavesCountAndSchedule) {
  g_.TCNT_VAL = 5;
  start(36000.0, true);
  storage_.fail_write = static_cast<int>(kHeaderPieces) + 1;
  EXPECT_TRUE(reply_after(1.0, watt_reply("100.0 ")));
  EXPECT_EQ(accounting_->TCOUNT(), 0);
  EXPECT_TRUE(accounting_->schedule().FIRST_TIM());
  EXPECT_FALSE(screen_.contains("RECORD COUNT"));
  EXPECT_EQ(g_.ERRSTR, texts::kDiskWriteError);
}

}  // namespace
}  // namespace km475
