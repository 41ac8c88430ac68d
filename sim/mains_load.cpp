#include "sim/mains_load.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "sim/simulated_meter.h"

namespace km475::sim {

namespace {

// Periods in seconds of the waves: voltage, voltage, current, current, power factor, frequency.
constexpr std::array<double, 6> kPeriods = {97.0, 601.0, 181.0, 743.0, 263.0, 151.0};
constexpr double kVoltSwing = 0.005;    // of the nominal voltage, per wave
constexpr double kCurrentSwing = 0.10;  // of the nominal current, per wave
constexpr double kPowerFactorSwing = 0.02;
constexpr double kHertzSwing = 0.02;

}  // namespace

MainsLoad::MainsLoad(const MeterLoad& figures, std::uint32_t seed)
    : volts_(figures.volts),
      hertz_(figures.hertz),
      amps_(figures.amps),
      power_factor_(figures.power_factor) {
  std::mt19937 generator(seed);  // its output sequence is the same on every platform
  for (auto& phase : phases_) {
    phase = 2.0 * std::numbers::pi * static_cast<double>(generator()) / 4294967296.0;
  }
}

double MainsLoad::wave(std::size_t index, double t) const {
  return std::sin(2.0 * std::numbers::pi * t / kPeriods[index] + phases_[index]);
}

Reading MainsLoad::at(double t) const {
  Reading r{};
  r.volts = volts_ * (1.0 + kVoltSwing * (wave(0, t) + wave(1, t)));
  r.amps = amps_ * (1.0 + kCurrentSwing * (wave(2, t) + wave(3, t)));
  r.power_factor = std::clamp(power_factor_ + kPowerFactorSwing * wave(4, t), -1.0, 1.0);
  r.hertz = hertz_ + kHertzSwing * wave(5, t);
  r.volt_amps = r.volts * r.amps;
  r.watts = r.volt_amps * r.power_factor;
  r.vars = r.volt_amps * std::sqrt(1.0 - r.power_factor * r.power_factor);
  return r;
}

}  // namespace km475::sim
