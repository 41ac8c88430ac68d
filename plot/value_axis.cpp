/*
 * Computes a panel's value window and the spacing of its labels. The window always has some
 * height, even for constant or absent data, and the tick choice relies on that because it takes
 * the logarithm of the height.
 */
#include "plot/value_axis.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace km475 {
namespace {

constexpr double kPadding = 0.05;

struct Mantissa {
  double value;
  int subticks;
};
constexpr std::array<Mantissa, 3> kMantissas{{{1, 5}, {2, 4}, {5, 5}}};

// Labels a step puts on the window: the multiples of it inside.
double labels(const ValueRange& window, double step) {
  return std::floor(window.max / step) - std::ceil(window.min / step) + 1;
}

}  // namespace

ValueRange value_window(const ValueRange& data) {
  // min > max is how TimeBuckets marks a range without values.
  if (data.min > data.max) {
    return {0, 1};
  }
  const double span = data.max - data.min;
  if (span == 0) {
    const double room = std::max(1.0, std::abs(data.min) * kPadding);
    return {data.min - room, data.max + room};
  }
  return {data.min - span * kPadding, data.max + span * kPadding};
}

ValueTicks choose_value_ticks(const ValueRange& window, int max_labels) {
  const int most = std::max(1, max_labels);
  const double span = window.max - window.min;
  // Starts at the power of ten at or below span / most; any finer round step would put at least
  // twice `most` labels on the window.
  double decade = std::pow(10.0, std::floor(std::log10(span / most)));
  for (;;) {
    for (const Mantissa& m : kMantissas) {
      const double step = m.value * decade;
      // For 0 to 100 and six labels the decade is 10: step 10 gives 11 labels, step 20 gives 6 and
      // is taken.
      if (labels(window, step) <= most) {
        return {step, m.subticks};
      }
    }
    decade *= 10;
  }
}

}  // namespace km475
