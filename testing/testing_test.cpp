// Virtual time and the scripted keyboard: time moves only in key reads, due actions run in order,
// the wall clock crosses midnight, and a read with nothing left to come fails instead of hanging.
#include <gtest/gtest.h>

#include <vector>

#include "testing/scripted_keyboard.h"
#include "testing/virtual_time.h"

namespace km475::testing {
namespace {

// Actions run in time order, with the clock at each action's moment.
TEST(VirtualTimeTest, RunsDueActionsInOrder) {
  VirtualTime time;
  std::vector<double> seen;
  time.schedule(2.0, [&] { seen.push_back(time.monotonic()); });
  time.schedule(1.0, [&] {
    seen.push_back(time.monotonic());
    time.schedule(1.5, [&] { seen.push_back(time.monotonic()); });
  });
  time.run_until(1.9);
  EXPECT_EQ(seen, (std::vector<double>{1.0, 1.5}));
  EXPECT_DOUBLE_EQ(time.monotonic(), 1.9);
  time.run_until(3.0);
  EXPECT_EQ(seen, (std::vector<double>{1.0, 1.5, 2.0}));
}

// The wall clock passes midnight into the next date while monotonic time goes on.
TEST(VirtualTimeTest, WallClockCrossesMidnight) {
  VirtualTime time({2026, 12, 31}, 86399.5);
  EXPECT_DOUBLE_EQ(time.time_of_day(), 86399.5);
  time.run_until(0.7);
  EXPECT_NEAR(time.time_of_day(), 0.2, 1e-9);
  EXPECT_EQ(time.date(), (CalendarDate{2027, 1, 1}));
  time.set_wall_clock({2026, 6, 1}, 100.0);
  EXPECT_DOUBLE_EQ(time.time_of_day(), 100.0);
  EXPECT_DOUBLE_EQ(time.monotonic(), 0.7);
}

// Time-outs advance time; a key at a moment ends the wait there.
TEST(ScriptedKeyboardTest, TimeOutsAndTimedKeys) {
  VirtualTime time;
  MemoryScreen screen;
  ScriptedKeyboard keys(time, screen);
  keys.press_at(0.25, 'a');
  EXPECT_EQ(keys.poll_key(0.1), key::kNone);
  EXPECT_NEAR(time.monotonic(), 0.1, 1e-12);
  EXPECT_EQ(keys.poll_key(3.0), 'a');
  EXPECT_NEAR(time.monotonic(), 0.25, 1e-12);
  EXPECT_EQ(keys.last_key(), 'a');
  EXPECT_THROW(keys.wait_key(), ScriptExhausted);
}

// A key waiting for a text comes once the text is shown; a blocking read without it throws.
TEST(ScriptedKeyboardTest, KeyWhenTextShown) {
  VirtualTime time;
  MemoryScreen screen;
  ScriptedKeyboard keys(time, screen);
  keys.press_when_shown("ready", key::kEnter);
  EXPECT_EQ(keys.poll_key(1.0), key::kNone);
  EXPECT_THROW(keys.wait_key(), ScriptExhausted);
  screen.write(3, 4, "ready");
  EXPECT_EQ(keys.wait_key(), key::kEnter);
}

// A stop request turns every later read into Esc.
TEST(ScriptedKeyboardTest, StopRequestAnswersEsc) {
  VirtualTime time;
  MemoryScreen screen;
  ScriptedKeyboard keys(time, screen);
  keys.stop_at(5.0, 15);
  EXPECT_EQ(keys.wait_key(), key::kEsc);
  EXPECT_TRUE(keys.stop_requested());
  EXPECT_EQ(keys.stop_signal(), 15);
  EXPECT_EQ(keys.poll_key(1.0), key::kEsc);
}

}  // namespace
}  // namespace km475::testing
