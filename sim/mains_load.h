#pragma once
// The load the simulated meter measures: mains voltage, current, power factor and frequency
// drifting slowly around set figures. Each quantity is a sum of slow sine waves whose phases
// come from the seed, so the same seed gives the same load at the same moment on every run.
#include <array>
#include <cstdint>

namespace km475::sim {

struct MeterLoad;
struct Reading;

class MainsLoad {
 public:
  MainsLoad(const MeterLoad& figures, std::uint32_t seed);
  Reading at(double t) const;

 private:
  static constexpr std::size_t kWaves = 6;
  double wave(std::size_t index, double t) const;

  double volts_;
  double hertz_;
  double amps_;
  double power_factor_;
  std::array<double, kWaves> phases_{};
};

}  // namespace km475::sim
