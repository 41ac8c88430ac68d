#pragma once
// The in-process simulated meter as the line side of a UART, in virtual time.
//
// configure() keeps the UART's speed and frame; transmit() hands the byte to the meter at the
// current virtual moment with those settings, and schedules each reply byte to arrive (through
// `deliver`, normally SoftwarePc::receive of the port) at the moment the meter gives it. So the
// meter hears a speed or format that differs from its own as garbage and stays silent, exactly
// as on a real cable.
#include <cstdint>
#include <functional>

#include "pc/serial_line.h"
#include "sim/simulated_meter.h"
#include "testing/virtual_time.h"

namespace km475::testing {

class SimulatedMeterLine final : public SerialLine {
 public:
  using Deliver = std::function<void(std::uint8_t)>;

  SimulatedMeterLine(sim::SimulatedMeter& meter, VirtualTime& time, Deliver deliver)
      : meter_(meter), time_(time), deliver_(std::move(deliver)) {}

  void configure(const LineSettings& settings) override { settings_ = settings; }
  bool transmit(std::uint8_t byte) override;

  const LineSettings& settings() const { return settings_; }

 private:
  sim::SimulatedMeter& meter_;
  VirtualTime& time_;
  Deliver deliver_;
  LineSettings settings_;
};

}  // namespace km475::testing
