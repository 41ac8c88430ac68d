// The program with the trend panel in virtual time: on a 120x40 terminal the 80x25 screen is
// the same, cell for cell, colour for colour and moment for moment, as on an 80x25 terminal, and
// the meter hears the same; resizes in the middle of a run change nothing of it either. The panel
// shows the run's latest watt figure and energy as the screen shows them, and after the run the
// last run's chart.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/km475.h"
#include "console/keys.h"
#include "testing/virtual_world.h"
#include "trend/chart_scale.h"

namespace km475 {
namespace {

using testing::VirtualWorld;

constexpr double kMenuShown = 60.0;  // well after the detection at 2400 baud
constexpr double kRunStart = kMenuShown;
constexpr double kRunStop = kRunStart + 30.0;
constexpr double kExit = kRunStop + 10.0;
constexpr double kSampleEvery = 0.25;
constexpr TerminalSize kLarge{40, 120};

// The 80x25 screen's cells, cursor and bell count at one moment.
struct Snapshot {
  double at;
  std::vector<MemoryScreen::Cell> cells;
  int cursor_row;
  int cursor_col;
  bool cursor_visible;
  int bells;
};

bool same(const Snapshot& a, const Snapshot& b) {
  if (a.cursor_row != b.cursor_row || a.cursor_col != b.cursor_col) return false;
  if (a.cursor_visible != b.cursor_visible || a.bells != b.bells) return false;
  for (std::size_t i = 0; i < a.cells.size(); ++i) {
    if (a.cells[i].byte != b.cells[i].byte || a.cells[i].colour != b.cells[i].colour) return false;
  }
  return true;
}

// A whole program run: RUN, Esc after 30 s, EXIT; the screen sampled every 0.25 s.
class ProgramRun {
 public:
  explicit ProgramRun(TerminalSize terminal) : world_(options(terminal)) {
    world_.keys().press_at(kRunStart, 'r').press_at(kRunStop, key::kEsc).press_at(kExit, 'e');
    sample(0.0);
  }
  static VirtualWorld::Options options(TerminalSize terminal) {
    VirtualWorld::Options o;
    o.terminal = terminal;
    return o;
  }
  // Runs `action` at virtual moment `at` during the program.
  void at(double moment, std::function<void()> action) {
    world_.time().schedule(moment, std::move(action));
  }
  int run() { return KM475(world_.ctx()); }

  VirtualWorld& world() { return world_; }
  const std::vector<Snapshot>& snapshots() const { return snapshots_; }

 private:
  void sample(double moment) {
    world_.time().schedule(moment, [this, moment] {
      const MemoryScreen& screen = world_.screen();
      Snapshot shot{
          moment,        {}, screen.cursor_row(), screen.cursor_col(), screen.cursor_visible(),
          screen.bells()};
      for (int row = 0; row < Screen::kRows; ++row) {
        for (int col = 0; col < Screen::kCols; ++col) shot.cells.push_back(screen.cell(row, col));
      }
      snapshots_.push_back(std::move(shot));
      if (moment + kSampleEvery < kExit) sample(moment + kSampleEvery);
    });
  }

  VirtualWorld world_;
  std::vector<Snapshot> snapshots_;
};

void expect_same_screens(const ProgramRun& small, const ProgramRun& large) {
  ASSERT_EQ(small.snapshots().size(), large.snapshots().size());
  for (std::size_t i = 0; i < small.snapshots().size(); ++i) {
    ASSERT_TRUE(same(small.snapshots()[i], large.snapshots()[i]))
        << "at " << small.snapshots()[i].at << " s";
  }
}

std::string trimmed(std::string text) {
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// On 120x40 the screen's corner equals the 80x25 run at every moment; the meter heard the same.
TEST(KM475Trend, LargeTerminalLeavesTheScreenAsItIs) {
  ProgramRun small({});
  ProgramRun large(kLarge);
  EXPECT_EQ(small.run(), 0);
  EXPECT_EQ(large.run(), 0);
  expect_same_screens(small, large);
  EXPECT_EQ(small.world().lines_heard(), large.world().lines_heard());
  EXPECT_FALSE(small.world().trend().place());
}

// Resizes in the middle of the run move, remove and bring back the panel, and touch nothing of
// the screen.
TEST(KM475Trend, ResizesDuringARunLeaveTheScreenAsItIs) {
  ProgramRun small({});
  ProgramRun large(kLarge);
  MemoryScreen& terminal = large.world().screen();
  large.at(kRunStart + 5.0, [&] { terminal.resize({30, 130}); });
  large.at(kRunStart + 10.0, [&] { terminal.resize({30, 100}); });
  large.at(kRunStart + 15.0, [&] { terminal.resize({24, 70}); });
  large.at(kRunStart + 20.0, [&] { terminal.resize(kLarge); });
  bool beside = false;
  bool none = false;
  large.at(kRunStart + 7.0,
           [&] { beside = terminal.outer_text(0, 81, 18) == "WATT (W), this run"; });
  large.at(kRunStart + 12.0, [&] { none = !large.world().trend().place(); });
  EXPECT_EQ(small.run(), 0);
  EXPECT_EQ(large.run(), 0);
  expect_same_screens(small, large);
  EXPECT_TRUE(beside);
  EXPECT_TRUE(none);
}

// During the run the panel's latest figure and energy are those of the screen; after it, in the
// menu, the chart is kept and marked as the last run with the time it ended.
TEST(KM475Trend, PanelFollowsTheRun) {
  ProgramRun large(kLarge);
  MemoryScreen& terminal = large.world().screen();
  std::string hint;
  std::string watt_on_screen;
  std::string energy_on_screen;
  std::string panel_during;
  std::string panel_after;
  auto panel_text = [&] {
    std::string all;
    for (int row = 25; row < kLarge.rows; ++row) all += terminal.outer_row(row) + "\n";
    return all;
  };
  large.at(kRunStart - 1.0, [&] { hint = terminal.outer_text(25, 0, 30); });
  large.at(kRunStart + 20.0, [&] {
    watt_on_screen = terminal.text_at(18, 18, 5);  // model 1: the WATT figure and the WH total
    energy_on_screen = trimmed(terminal.text_at(19, 18, 11));
    panel_during = panel_text();
  });
  large.at(kExit - 1.0, [&] { panel_after = panel_text(); });
  EXPECT_EQ(large.run(), 0);

  EXPECT_EQ(hint, "RUN draws the watt trend here.");
  const std::string latest = "latest " + format_watts(std::stod(watt_on_screen)) + " W";
  EXPECT_NE(panel_during.find("WATT (W), this run"), std::string::npos) << panel_during;
  EXPECT_NE(panel_during.find(latest), std::string::npos) << latest << "\n" << panel_during;
  EXPECT_NE(panel_during.find("energy " + energy_on_screen + " Wh"), std::string::npos)
      << energy_on_screen << "\n"
      << panel_during;
  // Esc at 10:01:30 of the world's clock; the run stopped polling then.
  EXPECT_NE(panel_after.find("WATT (W), last run, ended 10:01:30"), std::string::npos)
      << panel_after;
  EXPECT_NE(panel_after.find("latest "), std::string::npos) << panel_after;
}

}  // namespace
}  // namespace km475
