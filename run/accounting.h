#pragma once
// The accounting step of a measurement run, once for each accepted and parsed reply: the watt
// figure, the energy since the previous reply, the watt-hour total on the screen and, when the
// run saves, the logging schedule, the record and the record count.
//
// The energy span is measured on the monotonic clock, so a clock that is set back or forward
// during a run adds no energy for the jump, while a suspend counts its span at the latest watt
// figure; across a normal midnight the span is the same as the time of day gives. The schedule,
// the record's time and the date its header block goes by come from one reading of the time of
// day with its date, as of one moment.
#include <string>
#include <string_view>

#include "clock/clock.h"
#include "console/screen.h"
#include "core/globals.h"
#include "run/logging_schedule.h"
#include "run/reply_parser.h"
#include "run/report_file.h"

namespace km475 {

class Accounting {
 public:
  // Starts the run's clock readings (taken once the port is set up) with no energy yet.
  Accounting(Screen& screen, const Clock& clock, ReportFile& report, const Globals& g);

  // One accepted reply, REC in rec and the reading texts in readings. True when the run must end:
  // the record total is reached or a record could not be written (its message shown).
  bool account(std::string_view rec, const Readings& readings);

  double WATT() const { return watt_; }
  double WATTH() const { return watth_; }
  const std::string& WATTHS() const { return watths_; }
  double PTIM() const { return ptim_; }
  double TIM1() const { return tim1_; }
  double TIM2() const { return tim2_; }
  // Seconds from the start of the run to the last accounted reply, on the monotonic clock.
  double elapsed() const { return span_end_ - began_; }
  // Seconds from the start of the run to now, on the same clock.
  double since_start() const { return clock_.monotonic() - began_; }
  int TCOUNT() const { return tcount_; }
  const LoggingSchedule& schedule() const { return schedule_; }

 private:
  static constexpr double kSecondsPerHour = 3600.0;

  Screen& screen_;
  const Clock& clock_;
  ReportFile& report_;
  const Globals& g_;
  LoggingSchedule schedule_;  // first: it holds the run's start reading the clock values take
  double watt_ = 0.0;
  double watth_ = 0.0;
  std::string watths_;
  double ptim_ = 0.0;
  double tim1_;
  double tim2_;
  double began_;     // monotonic reading at the start of the run
  double span_end_;  // monotonic reading at which the accumulated energy ends
  int tcount_ = 0;
};

}  // namespace km475
