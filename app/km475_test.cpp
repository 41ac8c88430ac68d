// The program in virtual time: the banner while the meter is searched for, the main loop's start
// item after the first menu, after Esc, after a run and after an editor, EXIT by its letter,
// the model change that shows or hides FUNCTION on the next pass, the stop request, and the
// receive interrupt removed on every way out.
#include "app/km475.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "clock/clock.h"
#include "console/keys.h"
#include "testing/virtual_world.h"

namespace km475 {
namespace {

using testing::VirtualWorld;

constexpr int kPort1 = 0;  // the software PC's index of port 1

// Moments (virtual seconds) well after the detection of a meter on port 1 at 2400 baud.
constexpr double kMenuShown = 60.0;
constexpr double kStep = 20.0;

const VirtualWorld::Options kNoMeter{.meter = std::nullopt};

struct Prompt {
  int row;
  int col;
  int width;
};
constexpr Prompt kRunPrompt{7, 0, 16};
constexpr Prompt kExitPrompt{8, 0, 16};
constexpr Prompt kFileSavePrompt{9, 0, 16};
constexpr Prompt kModelPrompt{7, 40, 13};
constexpr Prompt kCurrRangePrompt{11, 40, 13};

class KM475Test : public ::testing::Test {
 protected:
  explicit KM475Test(VirtualWorld::Options options = {}) : world_(std::move(options)) {}

  // A copy of the screen as it stands at virtual moment `at`.
  std::shared_ptr<std::optional<MemoryScreen>> capture_at(double at) {
    auto shot = std::make_shared<std::optional<MemoryScreen>>();
    world_.time().schedule(at, [this, shot] { *shot = world_.screen(); });
    return shot;
  }

  // Whether every cell of the prompt is highlighted, and no other prompt is.
  static bool only_highlighted(const MemoryScreen& screen, Prompt prompt) {
    for (int row = 7; row <= 12; ++row) {
      for (int col = 0; col < Screen::kCols; ++col) {
        const bool inside =
            row == prompt.row && col >= prompt.col && col < prompt.col + prompt.width;
        if ((screen.colour_at(row, col) == Colour::kHighlight) != inside) return false;
      }
    }
    return true;
  }

  VirtualWorld world_;
};

// The banner stands at rows 5 and 6, column 5, while the meter is searched for.
TEST_F(KM475Test, BannerShowsWhileSearching) {
  const auto during_search = capture_at(0.5);
  world_.keys().press_at(kMenuShown, 'e');
  EXPECT_EQ(KM475(world_.ctx()), 0);
  ASSERT_TRUE(during_search->has_value());
  const MemoryScreen& screen = **during_search;
  EXPECT_EQ(screen.row_text(5),
            "      KM475 serial Com port and Baud rate auto_testing" + std::string(26, ' '));
  EXPECT_EQ(screen.row_text(6), "      please wait a minute " + std::string(53, ' '));
  for (int row : {0, 4, 7, 24}) EXPECT_EQ(screen.row_text(row), std::string(80, ' ')) << row;
}

// The settings start from the defaults whatever the record held before.
TEST_F(KM475Test, StartUpSetsEveryDefault) {
  world_.g().FNAME = "LEFTOVER";
  world_.g().TCNT_VAL = 77;
  world_.keys().press_at(kMenuShown, 'E');
  EXPECT_EQ(KM475(world_.ctx()), 0);
  EXPECT_EQ(world_.g().FNAME, "NONAME      ");
  EXPECT_EQ(world_.g().TCNT_VAL, 1);
  EXPECT_EQ(world_.g().TBE, 2);
}

// After Esc the menu starts at RUN again, and the screen shows the time of the new redraw,
// which does not advance while the menu waits.
TEST_F(KM475Test, EscRedrawsWithRunHighlighted) {
  world_.keys().press_at(kMenuShown, key::kDown).press_at(kMenuShown, key::kEsc);
  const auto after_esc = capture_at(kMenuShown + kStep);
  world_.keys().press_at(kMenuShown + 2 * kStep, 'e');
  EXPECT_EQ(KM475(world_.ctx()), 0);
  ASSERT_TRUE(after_esc->has_value());
  EXPECT_TRUE(only_highlighted(**after_esc, kRunPrompt)) << (*after_esc)->dump();
  // The redraw ran at kMenuShown: 10:00:00 plus 60 seconds.
  EXPECT_EQ((*after_esc)->text_at(5, 40, 8), format_time_of_day(36000.0 + kMenuShown));
}

// After an editor the menu starts at that editor's item.
TEST_F(KM475Test, AfterEditorItsItemIsHighlighted) {
  world_.keys().press_at(kMenuShown, 'f').press_at(kMenuShown + 1.0, key::kEnter);
  const auto after_editor = capture_at(kMenuShown + kStep);
  world_.keys().press_at(kMenuShown + 2 * kStep, 'e');
  EXPECT_EQ(KM475(world_.ctx()), 0);
  ASSERT_TRUE(after_editor->has_value());
  EXPECT_TRUE(only_highlighted(**after_editor, kFileSavePrompt)) << (*after_editor)->dump();
}

// After a measurement run ended with Esc the menu starts at RUN.
TEST_F(KM475Test, AfterRunRunIsHighlighted) {
  world_.keys().press_at(kMenuShown, 'r').press_at(kMenuShown + 5.0, key::kEsc);
  const auto after_run = capture_at(kMenuShown + 3 * kStep);
  world_.keys().press_at(kMenuShown + 4 * kStep, 'e');
  EXPECT_EQ(KM475(world_.ctx()), 0);
  ASSERT_TRUE(after_run->has_value());
  EXPECT_TRUE(only_highlighted(**after_run, kRunPrompt)) << (*after_run)->dump();
  EXPECT_FALSE(world_.lines_understood().empty());
}

// E and e both end the program at once, with the receive interrupt that the detection installed
// removed.
TEST(KM475ExitTest, ExitByLetterRemovesReceiveInterrupt) {
  for (const int letter : {'e', 'E'}) {
    VirtualWorld world;
    bool enabled_in_menu = false;
    world.time().schedule(kMenuShown - 1.0,
                          [&] { enabled_in_menu = world.pc().receive_enabled(kPort1); });
    world.keys().press_at(kMenuShown, letter);
    EXPECT_EQ(KM475(world.ctx()), 0);
    EXPECT_TRUE(enabled_in_menu) << "detection leaves the port's receive interrupt installed";
    EXPECT_FALSE(world.pc().receive_enabled(kPort1)) << static_cast<char>(letter);
    EXPECT_DOUBLE_EQ(world.time().monotonic(), kMenuShown) << "no wait after EXIT";
  }
}

// EXIT chosen with Enter from its item ends the program too.
TEST_F(KM475Test, ExitByEnter) {
  world_.keys().press_at(kMenuShown, key::kDown).press_at(kMenuShown, key::kEnter);
  EXPECT_EQ(KM475(world_.ctx()), 0);
  EXPECT_TRUE(world_.keys().script_done());
}

// A stop request in the menu ends the program with 128 + the signal and the interrupt removed.
TEST_F(KM475Test, StopInMenuEndsWithSignalStatus) {
  world_.keys().stop_at(kMenuShown, SIGTERM);
  EXPECT_EQ(KM475(world_.ctx()), 128 + SIGTERM);
  EXPECT_FALSE(world_.pc().receive_enabled(kPort1));
}

// A stop request during a run ends the run as Esc does, then the program.
TEST_F(KM475Test, StopDuringRunEndsRunThenProgram) {
  world_.keys().press_at(kMenuShown, 'r').stop_at(kMenuShown + 5.0, SIGHUP);
  EXPECT_EQ(KM475(world_.ctx()), 128 + SIGHUP);
  EXPECT_FALSE(world_.pc().receive_enabled(kPort1));
  ASSERT_FALSE(world_.lines_understood().empty());
  EXPECT_NE(world_.lines_understood().back().find("LOC"), std::string::npos);
}

class KM475WithModel2Test : public KM475Test {
 protected:
  KM475WithModel2Test() : KM475Test(model2()) {}
  static VirtualWorld::Options model2() {
    VirtualWorld::Options options;
    options.meter = sim::MeterModel::kKM483;
    return options;
  }
};

// Choosing KM481 in the MODEL editor hides FUNCTION and rows 20-21 only from the next pass on;
// the menu then wraps at CURR RANGE and starts at MODEL.
TEST_F(KM475WithModel2Test, ModelChangeTakesEffectAtNextPass) {
  const auto before = capture_at(kMenuShown - 1.0);
  world_.keys().press_at(kMenuShown, 'm').press_at(kMenuShown + 1.0, key::kDown);
  const auto in_editor = capture_at(kMenuShown + 2.0);
  world_.keys().press_at(kMenuShown + 3.0, key::kDown).press_at(kMenuShown + 4.0, key::kEnter);
  const auto next_pass = capture_at(kMenuShown + kStep);
  // Home goes to RUN; Up from RUN wraps to CURR RANGE, the last item with model 1.
  world_.keys()
      .press_at(kMenuShown + kStep + 1.0, key::kHome)
      .press_at(kMenuShown + kStep + 1.0, key::kUp);
  const auto wrapped = capture_at(kMenuShown + kStep + 2.0);
  world_.keys().press_at(kMenuShown + 2 * kStep, 'e');
  EXPECT_EQ(KM475(world_.ctx()), 0);

  ASSERT_TRUE(before->has_value());
  EXPECT_EQ((*before)->text_at(7, 56, 5), "KM483");
  EXPECT_EQ((*before)->text_at(12, 40, 20), " FUNCTION   :   WATT");
  EXPECT_EQ((*before)->text_at(20, 1, 9), "FREQUENCY");

  ASSERT_TRUE(in_editor->has_value());
  EXPECT_EQ((*in_editor)->text_at(7, 56, 5), "KM487");
  EXPECT_EQ((*in_editor)->text_at(12, 40, 20), " FUNCTION   :   WATT")
      << "still the old pass's screen";

  ASSERT_TRUE(next_pass->has_value());
  EXPECT_EQ(world_.g().MODEL, kModelKm481);
  EXPECT_TRUE(only_highlighted(**next_pass, kModelPrompt)) << (*next_pass)->dump();
  EXPECT_EQ((*next_pass)->row_text(12).substr(40), std::string(40, ' '));
  EXPECT_EQ((*next_pass)->text_at(19, 1, 2), "WH");
  EXPECT_EQ((*next_pass)->row_text(20), std::string(80, ' '));
  EXPECT_EQ((*next_pass)->row_text(21), std::string(80, ' '));

  ASSERT_TRUE(wrapped->has_value());
  EXPECT_TRUE(only_highlighted(**wrapped, kCurrRangePrompt)) << (*wrapped)->dump();
}

struct FirstMenuCase {
  const char* name;
  bool meter;  // the simulated KM481 on port 1 at 2400 baud, or no meter at all
  const char* port;
  const char* baud;
};

// Names the case in failure messages.
void PrintTo(const FirstMenuCase& c, std::ostream* os) { *os << c.name; }

class KM475FirstMenuTest : public KM475Test, public ::testing::WithParamInterface<FirstMenuCase> {
 protected:
  KM475FirstMenuTest() : KM475Test(GetParam().meter ? VirtualWorld::Options{} : kNoMeter) {}
};

// The first menu after start-up highlights RUN and shows KM481 with the port and baud rate the
// detection left: the meter's, or with no meter the last combination tried, the detection's
// message gone.
TEST_P(KM475FirstMenuTest, HighlightsRunAndShowsTheDetection) {
  const FirstMenuCase& c = GetParam();
  const auto menu = capture_at(kMenuShown - 1.0);
  world_.keys().press_at(kMenuShown, 'e');
  EXPECT_EQ(KM475(world_.ctx()), 0);
  ASSERT_TRUE(menu->has_value());
  EXPECT_TRUE(only_highlighted(**menu, kRunPrompt)) << (*menu)->dump();
  EXPECT_EQ((*menu)->text_at(7, 56, 5), "KM481");
  EXPECT_EQ((*menu)->text_at(8, 56, 1), c.port);
  EXPECT_EQ((*menu)->text_at(9, 56, 4), c.baud);
  EXPECT_EQ((*menu)->row_text(24), std::string(80, ' '));
}

INSTANTIATE_TEST_SUITE_P(Detections, KM475FirstMenuTest,
                         ::testing::Values(FirstMenuCase{"MeterFound", true, "1", "2400"},
                                           FirstMenuCase{"NoMeter", false, "2", "9600"}),
                         [](const auto& test) { return std::string(test.param.name); });

class KM475WithoutMeterTest : public KM475Test {
 protected:
  KM475WithoutMeterTest() : KM475Test(kNoMeter) {}
};

// A stop request during the search ends the program without a menu choice.
TEST_F(KM475WithoutMeterTest, StopDuringSearchEndsProgram) {
  world_.keys().stop_at(1.0, SIGINT);
  EXPECT_EQ(KM475(world_.ctx()), 128 + SIGINT);
  EXPECT_LT(world_.time().monotonic(), 2.0);
  EXPECT_FALSE(world_.pc().receive_enabled(0));
  EXPECT_FALSE(world_.pc().receive_enabled(1));
}

}  // namespace
}  // namespace km475
