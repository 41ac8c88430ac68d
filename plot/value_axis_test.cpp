// The value window around a panel's data and the round step of its labels.
#include "plot/value_axis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace km475 {
namespace {

struct WindowCase {
  ValueRange data;
  ValueRange window;
};

class ValueWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(ValueWindow, GivesTheDataRoom) {
  const WindowCase& c = GetParam();
  const ValueRange w = value_window(c.data);
  EXPECT_NEAR(w.min, c.window.min, 1e-9);
  EXPECT_NEAR(w.max, c.window.max, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, ValueWindow,
    ::testing::Values(WindowCase{{100, 300}, {90, 310}},        // a twentieth either side
                      WindowCase{{-2, 0}, {-2.1, 0.1}},         // negative energies
                      WindowCase{{230, 230}, {218.5, 241.5}},   // a constant: its twentieth
                      WindowCase{{0.95, 0.95}, {-0.05, 1.95}},  // a small constant: a unit
                      WindowCase{{0, 0}, {-1, 1}},
                      WindowCase{{INFINITY, -INFINITY}, {0, 1}}));  // no data

struct TicksCase {
  ValueRange window;
  int max_labels;
  double step;
  int subticks;
};

class ValueTickChoice : public ::testing::TestWithParam<TicksCase> {};

// The finest of 1, 2 and 5 times a power of ten that keeps the labels within the limit.
TEST_P(ValueTickChoice, IsRoundAndFits) {
  const TicksCase& c = GetParam();
  const ValueTicks ticks = choose_value_ticks(c.window, c.max_labels);
  EXPECT_DOUBLE_EQ(ticks.step, c.step);
  EXPECT_EQ(ticks.subticks, c.subticks);
  const double labels =
      std::floor(c.window.max / ticks.step) - std::ceil(c.window.min / ticks.step) + 1;
  EXPECT_LE(labels, std::max(1, c.max_labels));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ValueTickChoice,
    ::testing::Values(TicksCase{{0, 100}, 6, 20, 4},               // 0 20 40 60 80 100
                      TicksCase{{0, 100}, 11, 10, 5},              // 0 10 ... 100
                      TicksCase{{0, 100}, 3, 50, 5},               // 0 50 100
                      TicksCase{{109.6, 110.1}, 4, 0.2, 4},        // 109.6 109.8 110.0
                      TicksCase{{60.0095, 60.0205}, 3, 0.005, 5},  // 60.010 60.015 60.020
                      TicksCase{{-2.1, 0.1}, 4, 1, 5},             // -2 -1 0
                      TicksCase{{0, 2.6e6}, 4, 1e6, 5},            // large energies
                      TicksCase{{0.3, 0.7}, 1, 0.5, 5},            // a single label
                      TicksCase{{0.3, 0.7}, 0, 0.5, 5}));          // no room: still one

}  // namespace
}  // namespace km475
