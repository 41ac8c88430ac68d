/*
 * Derives round axis ends from a range of readings and turns values and spans into label text,
 * keeping no state between calls. The axis step decides both its ends and its decimals, so the
 * labels suit the scale. Watt figures pick their decimals by size and then share the fixed
 * formatter, which clears the sign of a zero.
 */
#include "trend/chart_scale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace km475 {
namespace {

constexpr double kStepsWanted = 4.0;
constexpr double kFlatShare = 0.01;  // the step around equal readings, as a share of them
constexpr double kSmallestFlatStep = 0.01;
constexpr double kEdge = 1e-9;  // readings on a step stay on it despite rounding

// 1, 2 or 5 times a power of ten, the first at least `raw`.
double nice_step(double raw) {
  // raw must be above zero. For 4.925 the power is 1, and 5 is the first multiple that reaches it.
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
    if (factor * power >= raw * (1.0 - kEdge)) return factor * power;
  }
  return 10.0 * power;
}

std::string printed(const char* format, double value, int decimals) {
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), format, decimals, value);
  return text.data();
}

}  // namespace

AxisRange y_axis_range(double min, double max) {
  const double spread = max - min;
  double step = 0.0;
  if (spread > 0.0) {
    step = nice_step(spread / kStepsWanted);
  } else {
    // The lower bound keeps a reading of 0 from passing zero to log10.
    step = nice_step(std::max(std::fabs(max) * kFlatShare, kSmallestFlatStep));
  }
  AxisRange axis;
  axis.low = std::floor(min / step + kEdge) * step;
  axis.high = std::ceil(max / step - kEdge) * step;
  // Equal readings on a step put both ends there: 360 with step 5 becomes 355 to 365. Callers
  // divide by high - low.
  if (axis.high <= axis.low) {
    axis.low -= step;
    axis.high += step;
  }
  axis.decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + kEdge)));
  return axis;
}

std::string format_fixed(double value, int decimals) {
  std::string text = printed("%.*f", value, decimals);
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

std::string format_watts(double watt) {
  const double size = std::fabs(watt);
  const int decimals = size < 10.0 ? 3 : size < 100.0 ? 2 : size < 1000.0 ? 1 : 0;
  return format_fixed(watt, decimals);
}

std::string format_span(double seconds) {
  const long whole = std::lround(std::max(seconds, 0.0));
  std::array<char, 32> text{};
  if (whole < 60) {
    std::snprintf(text.data(), text.size(), "%lds", whole);
  } else if (whole < 3600) {
    std::snprintf(text.data(), text.size(), "%ldm%02lds", whole / 60, whole % 60);
  } else if (whole < 86400) {
    // Rounding to whole minutes before splitting carries into the hours: 7199 s is 120 minutes,
    // "2h00m", never "1h60m".
    const long minutes = std::lround(static_cast<double>(whole) / 60.0);
    std::snprintf(text.data(), text.size(), "%ldh%02ldm", minutes / 60, minutes % 60);
  } else {
    const long hours = std::lround(static_cast<double>(whole) / 3600.0);
    std::snprintf(text.data(), text.size(), "%ldd%02ldh", hours / 24, hours % 24);
  }
  return text.data();
}

// The division rounds up: 201 columns on 100 dots need 201, 101, then 51, so the group is 4.
// Without dots the loop is skipped, as it could never end.
int columns_per_dot(int used, int dots) {
  int group = 1;
  while (dots > 0 && (used + group - 1) / group > dots) group *= 2;
  return group;
}

}  // namespace km475
