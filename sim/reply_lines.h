#pragma once
// The reply line of each query, built from a reading and the meter's ranging and function.
// Lines come without their line feed; the layouts are those listed in simulated_meter.h.
#include <string>

#include "sim/meter_model.h"

namespace km475::sim {

struct Reading;

// What the ranging and function commands have set.
struct MeterSetup {
  MeterModel model;
  bool auto_ranging;
  int voltage_range;  // 1..3
  int current_range;  // 1..3
  int function;       // 1 WATT, 2 PF, 3 VA, 4 VAR
};

std::string watt_line(const Reading& r, const MeterSetup& setup);          // "?W"
std::string volt_amp_line(const Reading& r, const MeterSetup& setup);      // "?VA"
std::string var_line(const Reading& r, const MeterSetup& setup);           // "?VR"
std::string power_factor_line(const Reading& r, const MeterSetup& setup);  // "?P"
std::string status_line(const Reading& r, const MeterSetup& setup);        // "?S"

}  // namespace km475::sim
