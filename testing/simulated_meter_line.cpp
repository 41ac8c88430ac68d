/*
 * Hands each sent byte to the meter and schedules its reply bytes one by one.
 */
#include "testing/simulated_meter_line.h"

namespace km475::testing {

bool SimulatedMeterLine::transmit(std::uint8_t byte) {
  for (const auto& reply : meter_.hear(byte, settings_, time_.monotonic())) {
    time_.schedule(reply.at, [this, b = reply.byte] { deliver_(b); });
  }
  return true;
}

}  // namespace km475::testing
