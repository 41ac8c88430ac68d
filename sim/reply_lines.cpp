/*
 * Builds the text the simulated meter sends for each query from one reading and the current setup.
 * Voltage and current go through the model's ranges, and if either overloads, the power figures
 * show the overload text as well. Those figures otherwise get a fixed width, some giving up
 * decimals to fit. The fields are joined without separators, so their widths alone hold the
 * columns in place.
 */
#include "sim/reply_lines.h"

#include <cmath>

#include "sim/meter_ranges.h"
#include "sim/reply_format.h"
#include "sim/simulated_meter.h"

namespace km475::sim {

namespace {

constexpr int kWattWidth = 5;
constexpr int kWattDecimals = 3;
constexpr double kKiloWattsFrom = 10000.0;  // watt figures from here on are sent in kW
constexpr double kWattsPerKiloWatt = 1000.0;
constexpr int kQuantityWidth = 6;  // ?VA ?VR ?P and the frequency
constexpr int kQuantityDecimals = 2;
constexpr int kPowerFactorDecimals = 3;
constexpr int kHertzDecimals = 2;
constexpr int kFunctionWidth = 8;  // the function field of the "?S" line

constexpr std::string_view kWattUnit = "WT";
constexpr std::string_view kKiloPrefix = "K";
constexpr std::string_view kNoPrefix = " ";
constexpr std::string_view kVoltAmpUnit = "VA";
constexpr std::string_view kVarUnit = "VR";
constexpr std::string_view kPowerFactorUnit = "PF";
constexpr std::string_view kHertzUnit = "Hz";
constexpr std::string_view kVoltUnit = "V";
constexpr std::string_view kAmpUnit = "A";

// These are the numbers held in MeterSetup::function; function_field() shows watts for 1 and for
// any number not listed.
enum Function {
  kWattFunction = 1,
  kPowerFactorFunction = 2,
  kVoltAmpFunction = 3,
  kVarFunction = 4
};

RangedField volts_field(const Reading& r, const MeterSetup& s) {
  return ranged_field(r.volts, voltage_ranges(s.model), s.auto_ranging, s.voltage_range,
                      reading_width(s.model));
}

RangedField amps_field(const Reading& r, const MeterSetup& s) {
  return ranged_field(r.amps, current_ranges(s.model), s.auto_ranging, s.current_range,
                      reading_width(s.model));
}

// Power readings need both voltage and current within their ranges.
bool power_overloaded(const Reading& r, const MeterSetup& s) {
  // Follows the chosen range, not just the largest: 110 V on a KM483 fixed to its 30 V range
  // overloads the power figures too.
  return volts_field(r, s).overloaded || amps_field(r, s).overloaded;
}

// A derived reading in width characters, or the overload text.
std::string derived_field(const Reading& r, const MeterSetup& s, double value, int decimals,
                          int width, bool fitted) {
  if (power_overloaded(r, s)) return overload_field(width);
  // Fitted figures give up decimals: 1234.5 in six characters drops from "1234.50" to "1234.5".
  // The others keep their decimals and turn into the overload text when too wide.
  const auto field =
      fitted ? fitted_field(value, decimals, width) : fixed_field(value, decimals, width);
  return field ? *field : overload_field(width);
}

std::string quantity_field(const Reading& r, const MeterSetup& s, double value, int width) {
  return derived_field(r, s, value, kQuantityDecimals, width, true);
}

// Not fitted, so the three decimals stay at either width: 0.95 gives " 0.950" in six characters.
std::string power_factor_field(const Reading& r, const MeterSetup& s, int width) {
  return derived_field(r, s, r.power_factor, kPowerFactorDecimals, width, false);
}

std::string function_field(const Reading& r, const MeterSetup& s) {
  switch (s.function) {
    case kPowerFactorFunction:
      return power_factor_field(r, s, kFunctionWidth);
    case kVoltAmpFunction:
      return quantity_field(r, s, r.volt_amps, kFunctionWidth);
    case kVarFunction:
      return quantity_field(r, s, r.vars, kFunctionWidth);
    default:
      return quantity_field(r, s, r.watts, kFunctionWidth);
  }
}

// Frequency does not depend on the ranges, so it still shows when voltage or current overloads.
// 1000 Hz would need seven characters with two decimals and gives the overload text.
std::string hertz_field(const Reading& r) {
  const auto field = fixed_field(r.hertz, kHertzDecimals, kQuantityWidth);
  return field ? *field : overload_field(kQuantityWidth);
}

}  // namespace

std::string watt_line(const Reading& r, const MeterSetup& s) {
  if (power_overloaded(r, s))
    return overload_field(kWattWidth) + std::string(kNoPrefix) + std::string(kWattUnit);
  // 9999.6 W becomes 9.9996 kW, where "10.000" is too long and "10.00" fits; 9999.4 W stays in
  // watts as " 9999". fabs makes negative power switch at the same size.
  const bool kilo = std::fabs(r.watts) >= kKiloWattsFrom - 0.5;  // 9999.5 W would show as 10000
  const double value = kilo ? r.watts / kWattsPerKiloWatt : r.watts;
  const auto field = fitted_field(value, kWattDecimals, kWattWidth);
  return (field ? *field : overload_field(kWattWidth)) +
         std::string(kilo ? kKiloPrefix : kNoPrefix) + std::string(kWattUnit);
}

std::string volt_amp_line(const Reading& r, const MeterSetup& s) {
  return quantity_field(r, s, r.volt_amps, kQuantityWidth) + std::string(kVoltAmpUnit);
}

std::string var_line(const Reading& r, const MeterSetup& s) {
  return quantity_field(r, s, r.vars, kQuantityWidth) + std::string(kVarUnit);
}

std::string power_factor_line(const Reading& r, const MeterSetup& s) {
  return power_factor_field(r, s, kQuantityWidth) + std::string(kPowerFactorUnit);
}

std::string status_line(const Reading& r, const MeterSetup& s) {
  const std::string volts = volts_field(r, s).text;
  const std::string amps = amps_field(r, s).text;
  // The KM481 puts a unit after each figure and shows the power factor whatever s.function says:
  // 5+1+5+1+6+2 = 20 characters.
  if (s.model == MeterModel::kKM481) {
    return volts + std::string(kVoltUnit) + amps + std::string(kAmpUnit) +
           power_factor_field(r, s, kQuantityWidth) + std::string(kPowerFactorUnit);
  }
  // Widths 6+6+8+6 put "Hz" at offset 26, whichever function is shown.
  return volts + amps + function_field(r, s) + hertz_field(r) + std::string(kHertzUnit);
}

}  // namespace km475::sim
