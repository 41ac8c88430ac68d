// The trend panel in an in-memory terminal: the hint before the first run, the chart during a
// run and kept after it, the panel placed again at every resize, and drawing only what changed.
#include "trend/trend_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "console/memory_screen.h"
#include "testing/virtual_time.h"

namespace km475 {
namespace {

using testing::VirtualTime;

constexpr TerminalSize kTall{40, 120};  // panel under the screen: rows 25-39
constexpr TerminalSize kWide{30, 130};  // panel beside it: columns 81-129

// A reply as the panel reads it: the moment, the watt figure and the energy after it.
AccountedReply reply(double elapsed, double watt, double watthours) {
  return {.elapsed = elapsed, .watt = watt, .watthours = watthours};
}

class TrendPanelTest : public ::testing::Test {
 protected:
  explicit TrendPanelTest(TerminalSize size = kTall, bool unicode = true)
      : screen_(size, unicode) {}

  // A run with readings of `watt` every 0.2 s for `seconds`, energy rising by 0.001 Wh each.
  void run_for(double seconds, double watt) {
    panel_.run_began();
    for (double at = 0.2; at <= seconds + 1e-9; at += 0.2) {
      time_.run_until(time_.monotonic() + 0.2);
      watthours_ += 0.001;
      panel_.reply_accounted(reply(at, watt, watthours_));
    }
  }
  // The rows of the whole outer area that hold any text, for failure messages.
  std::string shown() const {
    std::string all;
    for (int row = 0; row < screen_.size().rows; ++row) all += screen_.outer_row(row) + "|\n";
    return all;
  }
  bool blank_outside_screen() const {
    for (int row = 0; row < screen_.size().rows; ++row) {
      if (screen_.outer_row(row).find_first_not_of(' ') != std::string::npos) return false;
    }
    return true;
  }

  VirtualTime time_;
  MemoryScreen screen_;
  TrendPanel panel_{screen_, time_};
  double watthours_ = 0.0;
};

// Before the first run the panel is one line of hint at its top-left, nothing else.
TEST_F(TrendPanelTest, HintBeforeTheFirstRun) {
  EXPECT_EQ(screen_.outer_text(25, 0, 30), "RUN draws the watt trend here.") << shown();
  for (int row = 26; row < 40; ++row) {
    EXPECT_EQ(screen_.outer_row(row).find_first_not_of(' '), std::string::npos) << row;
  }
}

// During a run: the title, the latest figure with the statistics and the energy.
TEST_F(TrendPanelTest, ChartDuringARun) {
  run_for(10.0, 271.4);
  EXPECT_EQ(screen_.outer_text(25, 0, 18), "WATT (W), this run") << shown();
  EXPECT_TRUE(screen_.outer_contains("latest 271.4 W  min 271.4 W  mean 271.4 W  max 271.4 W"))
      << shown();
  EXPECT_TRUE(screen_.outer_contains("energy 0.050 Wh")) << shown();
  EXPECT_FALSE(screen_.outer_contains("RUN draws")) << shown();
}

// After the run the chart stays, marked as the last run with the time it ended; the next run
// starts a new chart.
TEST_F(TrendPanelTest, LastRunKeptWithItsEndTime) {
  run_for(7.0, 100.0);
  EXPECT_TRUE(panel_.run_ended());  // it keeps no samples; the world started at 10:00:00
  EXPECT_EQ(screen_.outer_text(25, 0, 34), "WATT (W), last run, ended 10:00:07") << shown();
  EXPECT_TRUE(screen_.outer_contains("latest 100.0 W")) << shown();
  panel_.run_began();
  EXPECT_EQ(screen_.outer_text(25, 0, 34), "WATT (W), this run                ") << shown();
  EXPECT_TRUE(screen_.outer_contains("No reading yet.")) << shown();
}

// A resize places the panel again at once: under, beside, nowhere, and back, with its content.
TEST_F(TrendPanelTest, ResizeMovesAddsAndRemovesThePanel) {
  run_for(5.0, 50.0);
  screen_.resize(kWide);
  ASSERT_TRUE(panel_.place());
  EXPECT_EQ(panel_.place()->left, 81);
  EXPECT_EQ(screen_.outer_text(0, 81, 18), "WATT (W), this run") << shown();
  EXPECT_TRUE(screen_.outer_contains("latest 50.00 W")) << shown();
  screen_.resize({30, 100});
  EXPECT_FALSE(panel_.place());
  EXPECT_TRUE(blank_outside_screen()) << shown();
  screen_.resize(kTall);
  EXPECT_EQ(screen_.outer_text(25, 0, 18), "WATT (W), this run") << shown();
}

// Only what changed is written: a reply that changes nothing writes nothing, one that changes
// only the energy writes within the energy line.
TEST_F(TrendPanelTest, DrawsOnlyWhatChanged) {
  run_for(1.0, 80.0);
  const long before = screen_.outer_characters_written();
  panel_.reply_accounted(reply(1.0, 80.0, watthours_));
  EXPECT_EQ(screen_.outer_characters_written(), before);
  panel_.reply_accounted(reply(1.0, 80.0, 0.5));
  const long written = screen_.outer_characters_written() - before;
  EXPECT_GT(written, 0);
  EXPECT_LE(written, 5);  // "0.005" became "0.500"
  EXPECT_TRUE(screen_.outer_contains("energy 0.500 Wh")) << shown();
}

class AsciiTrendPanelTest : public TrendPanelTest {
 protected:
  AsciiTrendPanelTest() : TrendPanelTest(kTall, false) {}
};

// A terminal without Unicode gets nothing but ASCII.
TEST_F(AsciiTrendPanelTest, OnlyAscii) {
  run_for(20.0, 10.0);
  run_for(20.0, 30.0);
  for (int row = 25; row < 40; ++row) {
    for (const char c : screen_.outer_row(row)) {
      EXPECT_GE(c, ' ') << "row " << row << "\n" << shown();
    }
  }
  EXPECT_TRUE(screen_.outer_contains("latest 30.00 W")) << shown();
}

}  // namespace
}  // namespace km475
