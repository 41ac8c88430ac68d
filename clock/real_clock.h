#pragma once
// The host's clocks: local wall time for the time of day and the date, CLOCK_BOOTTIME for spans
// (it stands still for no change of the wall clock, and unlike CLOCK_MONOTONIC it goes on while
// the machine is suspended, so a span across a suspend is the time that passed).
#include "clock/clock.h"

namespace km475 {

class RealClock final : public Clock {
 public:
  double time_of_day() const override;
  CalendarDate date() const override;
  double monotonic() const override;
};

}  // namespace km475
