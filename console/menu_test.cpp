// The menu: start item, movement with and without wrap, choosing keys, the first-letter choice,
// the highlight, the cursor, and the list being taken over by choose().
#include "console/menu.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/keys.h"
#include "console/memory_screen.h"
#include "core/screen_layout.h"
#include "testing/scripted_keyboard.h"
#include "testing/virtual_time.h"

namespace km475 {
namespace {

using testing::ScriptedKeyboard;
using testing::VirtualTime;

// The prompts of the main screen, in item order.
using layout::kMenuPrompts;
using layout::MenuPrompt;

class MenuTest : public ::testing::Test {
 protected:
  void add_items(int count) {
    for (int i = 0; i < count; ++i) {
      const MenuPrompt& p = kMenuPrompts[static_cast<std::size_t>(i)];
      menu_.add_item(p.place.row, p.place.col, std::string(p.text));
    }
  }
  // The numbers of the items whose whole prompt is highlighted.
  std::vector<int> highlighted(int count) const {
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i) {
      const MenuPrompt& p = kMenuPrompts[static_cast<std::size_t>(i)];
      bool all = true;
      for (int c = 0; c < static_cast<int>(p.text.size()); ++c) {
        all = all && screen_.colour_at(p.place.row, p.place.col + c) == Colour::kHighlight;
      }
      if (all) numbers.push_back(i + 1);
    }
    return numbers;
  }

  VirtualTime time_;
  MemoryScreen screen_;
  ScriptedKeyboard keys_{time_, screen_};
  Menu menu_{screen_, keys_};
};

struct ChooseCase {
  const char* name;
  int items;
  bool wrap;
  int start;
  std::vector<int> keys;
  int result;       // what choose() answers
  int highlighted;  // the one prompt left highlighted
};

// Names the case in failure messages.
void PrintTo(const ChooseCase& c, std::ostream* os) { *os << c.name; }

std::vector<ChooseCase> choose_cases() {
  using namespace key;
  return {
      {"StartZeroIsRun", 11, true, 0, {kEnter}, 1, 1},
      {"StartNegativeIsRun", 11, true, -3, {kEnter}, 1, 1},
      {"StartInRangeIsKept", 11, true, 5, {kEnter}, 5, 5},
      {"StartBeyondCountIsLastItem", 11, true, 12, {kEnter}, 11, 11},
      {"UpFromFirstWrapsToLastOfEleven", 11, true, 1, {kUp, kEnter}, 11, 11},
      {"UpFromFirstWrapsToFunctionOfTwelve", 12, true, 1, {kUp, kEnter}, 12, 12},
      {"DownFromLastWrapsToFirst", 11, true, 11, {kDown, kEnter}, 1, 1},
      {"LeftFromFirstWraps", 11, true, 1, {kLeft, kEnter}, 11, 11},
      {"RightFromLastWraps", 12, true, 12, {kRight, kEnter}, 1, 1},
      {"UpFromFirstStopsWithoutWrap", 11, false, 1, {kUp, kEnter}, 1, 1},
      {"DownFromLastStopsWithoutWrap", 11, false, 11, {kDown, kEnter}, 11, 11},
      {"RightFromRunIsExitNotModel", 11, true, 1, {kRight, kEnter}, 2, 2},
      {"LeftStepsBackInNumberOrder", 11, true, 7, {kLeft, kEnter}, 6, 6},
      {"DownStepsForward", 11, true, 3, {kDown, kDown, kEnter}, 5, 5},
      {"HomeIsFirst", 11, true, 6, {kHome, kEnter}, 1, 1},
      {"EndIsLast", 12, true, 2, {kEnd, kEnter}, 12, 12},
      {"PgUpChooses", 11, true, 4, {kPgUp}, 4, 4},
      {"PgDnChooses", 11, true, 4, {kPgDn}, 4, 4},
      {"EscChoosesNothingAndKeepsHighlight", 11, true, 3, {kDown, kEsc}, 0, 4},
      {"LowerEChoosesExit", 11, true, 1, {'e'}, 2, 2},
      {"UpperEChoosesExit", 11, true, 1, {'E'}, 2, 2},
      {"RChoosesRunFromAnywhere", 11, true, 9, {'r'}, 1, 1},
      {"FChoosesFileSaveNotFileName", 11, true, 1, {'f'}, 3, 3},
      {"TChoosesTimeInterval", 11, true, 1, {'t'}, 5, 5},
      {"MChoosesModel", 11, true, 1, {'M'}, 7, 7},
      {"CChoosesComNotCurrRange", 11, true, 1, {'c'}, 8, 8},
      {"BChoosesBaudRate", 11, true, 1, {'b'}, 9, 9},
      {"VChoosesVoltRange", 11, true, 1, {'v'}, 10, 10},
      {"DigitChangesNothing", 11, true, 3, {'1', kEnter}, 3, 3},
      {"BlankChangesNothing", 11, true, 3, {' ', kEnter}, 3, 3},
      {"FunctionKeyChangesNothing", 11, true, 3, {kF1, kShiftTab, kEnter}, 3, 3},
      {"UnmatchedLetterChangesNothing", 11, true, 3, {'z', kEnter}, 3, 3},
  };
}

class MenuChooseTest : public MenuTest, public ::testing::WithParamInterface<ChooseCase> {};

// Each key sequence answers its item and leaves exactly that prompt highlighted.
TEST_P(MenuChooseTest, AnswersItemAndLeavesItHighlighted) {
  const ChooseCase& c = GetParam();
  menu_.set_wrap(c.wrap);
  add_items(c.items);
  for (const int code : c.keys) keys_.press(code);
  EXPECT_EQ(menu_.choose(c.start), c.result);
  EXPECT_TRUE(keys_.script_done()) << "every key was read";
  EXPECT_EQ(highlighted(c.items), std::vector<int>{c.highlighted}) << screen_.dump();
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuChooseTest, ::testing::ValuesIn(choose_cases()),
                         [](const auto& test) { return std::string(test.param.name); });

// add_item writes the prompt at once, in the normal colours.
TEST_F(MenuTest, AddItemWritesPromptAtOnceInNormalColours) {
  menu_.add_item(11, 40, " CURR RANGE :");
  EXPECT_EQ(screen_.text_at(11, 40, 13), " CURR RANGE :");
  EXPECT_EQ(screen_.colour_at(11, 40), Colour::kNormal);
  EXPECT_EQ(screen_.colour_at(11, 52), Colour::kNormal);
}

// Moving the highlight draws the old prompt in normal colours and the new one highlighted.
TEST_F(MenuTest, HighlightMovesWithTheCurrentItem) {
  add_items(11);
  std::vector<int> at_start;
  std::vector<int> after_down;
  time_.schedule(0.5, [&] { at_start = highlighted(11); });
  time_.schedule(1.5, [&] { after_down = highlighted(11); });
  keys_.press_at(1.0, key::kDown).press_at(2.0, key::kEsc);
  EXPECT_EQ(menu_.choose(1), 0);
  EXPECT_EQ(at_start, std::vector<int>{1});
  EXPECT_EQ(after_down, std::vector<int>{2});
}

// The cursor is hidden while choosing and visible again afterwards, at row 23, column 0.
TEST_F(MenuTest, CursorHiddenWhileChoosingThenRestoredAtStatusRow) {
  add_items(11);
  bool visible_while_choosing = true;
  time_.schedule(0.5, [&] { visible_while_choosing = screen_.cursor_visible(); });
  keys_.press_at(1.0, key::kEnter);
  menu_.choose(1);
  EXPECT_FALSE(visible_while_choosing);
  EXPECT_TRUE(screen_.cursor_visible());
  EXPECT_EQ(screen_.cursor_row(), 23);
  EXPECT_EQ(screen_.cursor_col(), 0);
}

// A cursor that was hidden before the menu stays hidden after it.
TEST_F(MenuTest, HiddenCursorStaysHidden) {
  add_items(11);
  screen_.set_cursor_visible(false);
  keys_.press(key::kEnter);
  menu_.choose(1);
  EXPECT_FALSE(screen_.cursor_visible());
}

// choose() takes the list over: the next list is numbered from 1 again.
TEST_F(MenuTest, ChooseTakesTheListOver) {
  add_items(11);
  keys_.press(key::kEnter);
  EXPECT_EQ(menu_.choose(11), 11);
  menu_.add_item(20, 0, " ONLY");
  keys_.press(key::kEnd).press(key::kEnter);
  EXPECT_EQ(menu_.choose(1), 1);
}

// With no items there is nothing to choose: the answer is 0 without reading a key.
TEST_F(MenuTest, EmptyListAnswersZeroAtOnce) { EXPECT_EQ(menu_.choose(1), 0); }

// A stop request ends the menu as Esc does.
TEST_F(MenuTest, StopRequestEndsMenuAsEsc) {
  add_items(11);
  keys_.press_at(1.0, key::kDown).stop_at(2.0, 15);
  EXPECT_EQ(menu_.choose(1), 0);
}

}  // namespace
}  // namespace km475
