/*
 * Turns each reply into energy first and, when saving is on and the schedule asks for it, into a
 * record. The energy part runs on every call, so replies between two records still add to the
 * total that the next record carries.
 */
#include "run/accounting.h"

#include "run/energy.h"
#include "run/run_screen.h"

namespace km475 {

Accounting::Accounting(Screen& screen, const Clock& clock, ReportFile& report, const Globals& g)
    : screen_(screen),
      clock_(clock),
      report_(report),
      g_(g),
      schedule_(g.ITVAL_VAL, read_dated_time(clock)),
      tim1_(schedule_.NOW_TIM()),
      tim2_(tim1_),
      began_(clock.monotonic()),
      span_end_(began_) {}

bool Accounting::account(std::string_view rec, const Readings& readings) {
  if (const auto watt = watt_reading(rec)) watt_ = *watt;

  const DatedTime reading = read_dated_time(clock_);
  tim1_ = reading.time_of_day;
  const double now = clock_.monotonic();
  report_.watch_date(reading.date);
  // span_end_ still holds the previous reply's moment here and moves on only afterwards. 360 W
  // over 10 s adds 360 * 10 / 3600 = 1 Wh.
  ptim_ = now - span_end_;
  watth_ += watt_ * ptim_ / kSecondsPerHour;
  tim2_ = tim1_;
  span_end_ = now;
  watths_ = format_watthours(watth_);
  run_screen::show_watthours(screen_, g_.MODEL, watths_);

  if (!saving_on(g_)) return false;
  if (!schedule_.record_due(reading, ptim_)) return false;
  if (!report_.write_record(reading, readings, watths_)) return true;
  schedule_.record_written(tim2_);
  ++tcount_;
  run_screen::show_record_count(screen_, g_.MODEL, tcount_);
  return tcount_ >= g_.TCNT_VAL;
}

}  // namespace km475
