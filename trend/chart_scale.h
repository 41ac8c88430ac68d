#pragma once
// The numbers a trend chart is labelled with: the y axis fitted to the readings, the figures of
// the readings and the time span of the x axis.
#include <string>

namespace km475 {

// A y axis from `low` to `high` (low < high), labelled with `decimals` places.
struct AxisRange {
  double low = 0.0;
  double high = 0.0;
  int decimals = 0;
};

// The axis for readings from min to max: about four steps of 1, 2 or 5 times a power of ten,
// its ends on whole steps around the readings. Equal readings get one step each side of them,
// the step a hundredth of their size (at least 0.01).
AxisRange y_axis_range(double min, double max);
// A value with a fixed number of decimals ("%.*f"), no minus sign on a zero.
std::string format_fixed(double value, int decimals);
// A watt figure in the meter's five-digit manner: 3 decimals below 10, 2 below 100, 1 below
// 1000, none above ("0.523", "12.34", "271.4", "1234").
std::string format_watts(double watt);
// A time span, rounded to its two largest units: "45s", "4m16s", "2h08m", "3d04h".
std::string format_span(double seconds);
// The smallest power of two g such that `used` columns, g to a dot column, fit into `dots`
// dot columns (1 when they already fit).
int columns_per_dot(int used, int dots);

}  // namespace km475
