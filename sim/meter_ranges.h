#pragma once
// The voltage and current ranges of each model and how a reading is shown in them.
//
// Ranges are numbered 1..3 as the range commands "V n" and "A n" name them. Automatic ranging
// picks the smallest range that holds the reading; a reading beyond the chosen range (a fixed
// range too small, or beyond the largest) shows the overload text.
#include <array>
#include <string>

#include "sim/meter_model.h"

namespace km475::sim {

struct MeterRange {
  double full_scale;  // the largest reading the range shows
  int decimals;       // decimals shown in this range
};

using RangeTable = std::array<MeterRange, 3>;

// The field widths of voltage and current: 5 characters on the KM481 (its unit letter follows),
// 6 on the other models.
int reading_width(MeterModel model);
const RangeTable& voltage_ranges(MeterModel model);
const RangeTable& current_ranges(MeterModel model);

// How one reading comes out under the meter's ranging.
struct RangedField {
  std::string text;  // width characters
  bool overloaded;
};

// value shown in width characters: with auto_ranging in the smallest range that holds it,
// otherwise in range fixed_range (1..3) of the table.
RangedField ranged_field(double value, const RangeTable& ranges, bool auto_ranging, int fixed_range,
                         int width);

}  // namespace km475::sim
