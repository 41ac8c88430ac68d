#pragma once
// The host's clocks: local wall time for the time of day and the date, CLOCK_MONOTONIC for spans.
#include "clock/clock.h"

namespace km475 {

class RealClock final : public Clock {
 public:
  double time_of_day() const override;
  CalendarDate date() const override;
  double monotonic() const override;
};

}  // namespace km475
