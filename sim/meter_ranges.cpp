/*
 * Picks the range in which a voltage or current is shown and formats it there. The model gives the
 * field width and one table per quantity; ranged_field() takes an entry by automatic or fixed
 * ranging. A reading that the entry cannot show becomes the overload text.
 */
#include "sim/meter_ranges.h"

#include <cmath>

#include "sim/reply_format.h"

namespace km475::sim {

namespace {

constexpr int kNarrowWidth = 5;
constexpr int kWideWidth = 6;

// Full scales must ascend within a table, as automatic ranging takes the first range that fits.
constexpr RangeTable kVoltsKM481 = {{{150.0, 1}, {300.0, 1}, {500.0, 1}}};
constexpr RangeTable kAmpsKM481 = {{{0.2, 3}, {2.0, 3}, {20.0, 2}}};
constexpr RangeTable kVoltsKM483 = {{{30.0, 3}, {300.0, 2}, {500.0, 1}}};
constexpr RangeTable kAmpsKM483 = {{{0.2, 4}, {2.0, 3}, {20.0, 2}}};
constexpr RangeTable kVoltsKM487 = {{{150.0, 2}, {300.0, 2}, {500.0, 1}}};
constexpr RangeTable kAmpsKM487 = {{{0.5, 4}, {5.0, 3}, {50.0, 2}}};

}  // namespace

int reading_width(MeterModel model) {
  return model == MeterModel::kKM481 ? kNarrowWidth : kWideWidth;
}

const RangeTable& voltage_ranges(MeterModel model) {
  switch (model) {
    case MeterModel::kKM481:
      return kVoltsKM481;
    case MeterModel::kKM483:
      return kVoltsKM483;
    case MeterModel::kKM487:
      break;
  }
  return kVoltsKM487;
}

const RangeTable& current_ranges(MeterModel model) {
  switch (model) {
    case MeterModel::kKM481:
      return kAmpsKM481;
    case MeterModel::kKM483:
      return kAmpsKM483;
    case MeterModel::kKM487:
      break;
  }
  return kAmpsKM487;
}

RangedField ranged_field(double value, const RangeTable& ranges, bool auto_ranging, int fixed_range,
                         int width) {
  // The largest range stands when automatic ranging finds no fit or fixed_range is outside 1..3.
  const MeterRange* range = &ranges.back();
  if (auto_ranging) {
    for (const auto& each : ranges) {
      if (std::fabs(value) <= each.full_scale) {
        range = &each;
        break;
      }
    }
  } else if (fixed_range >= 1 && fixed_range <= static_cast<int>(ranges.size())) {
    range = &ranges[static_cast<std::size_t>(fixed_range - 1)];
  }
  if (std::fabs(value) > range->full_scale) return {overload_field(width), true};
  // A value within full scale can still be too wide: -150.0 needs six characters, one more than
  // the KM481 field has, and shows as overload.
  if (auto field = fixed_field(value, range->decimals, width)) return {*field, false};
  return {overload_field(width), true};
}

}  // namespace km475::sim
