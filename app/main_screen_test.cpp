// The main screen cell by cell: the report frame, the menu prompts, the values and the date and
// time, for model 1 (11 items, row 19 "WH") and model 3 (12 items, rows 19-21), compared as
// whole 80-column rows so that every cell not listed must be blank.
#include "app/main_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <utility>

#include "console/memory_screen.h"
#include "testing/scripted_keyboard.h"
#include "testing/virtual_time.h"

namespace km475 {
namespace {

using testing::ScriptedKeyboard;
using testing::VirtualTime;

using Rows = std::array<std::string, Screen::kRows>;

// An 80-column row with each text at its column and blanks elsewhere.
std::string placed(std::initializer_list<std::pair<int, std::string>> texts) {
  std::string row(80, ' ');
  for (const auto& [col, text] : texts)
    row.replace(static_cast<std::size_t>(col), text.size(), text);
  return row;
}

// The rows every model shares, with the date, time and the left/right values given.
Rows common_rows(const std::string& date, const std::string& time) {
  Rows rows;
  rows.fill(std::string(80, ' '));
  rows[2] = placed({{0, "ORVA ELECTRIC CO., LTD"}});
  rows[3] = placed({{0, "KM475 SERIAL DIGITAL POWER METER MEASUREMENT REPORT"}});
  rows[4] = std::string(80, '=');
  rows[5] = placed({{0, "DATE :"}, {7, date}, {33, "TIME :"}, {40, time}});
  rows[6] = std::string(80, '-');
  rows[14] = std::string(80, '=');
  rows[15] = placed({{0, "TEST ITEM"}, {19, "TEST VALUE"}, {41, "TEST ITEM"}, {60, "TEST VALUE"}});
  rows[16] = std::string(80, '-');
  rows[17] = placed({{1, "VOLTAGE"}, {15, ":"}, {41, "CURRENT"}, {52, ":"}});
  rows[18] = placed({{1, "WATT"}, {15, ":"}, {41, "PF"}, {52, ":"}});
  return rows;
}

class MainScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Leftovers of an earlier screen, which the redraw must clear.
    for (int row = 0; row < Screen::kRows; ++row) {
      screen_.write(row, 0, std::string(80, 'x'), Colour::kHighlight);
    }
  }

  void draw() { draw_main_screen(screen_, time_, g_, menu_); }

  void expect_rows(const Rows& expected) {
    for (int row = 0; row < Screen::kRows; ++row) {
      EXPECT_EQ(screen_.row_text(row), expected[static_cast<std::size_t>(row)]) << "row " << row;
      for (int col = 0; col < Screen::kCols; ++col) {
        EXPECT_EQ(screen_.colour_at(row, col), Colour::kNormal) << "row " << row << " col " << col;
      }
    }
  }

  VirtualTime time_{{2026, 12, 22}, 36000.0};
  MemoryScreen screen_;
  ScriptedKeyboard keys_{time_, screen_};
  Menu menu_{screen_, keys_};
  Globals g_;
};

// Model 1 with the defaults: 11 items, row 19 "WH", no FUNCTION, rows 20-21 blank.
TEST_F(MainScreenTest, ModelOneWithDefaults) {
  draw();
  Rows expected = common_rows("12/22/26", "10:00:00");
  expected[7] = placed({{0, " RUN            "}, {40, " MODEL      :"}, {56, "KM481"}});
  expected[8] = placed({{0, " EXIT           "}, {40, " COM        :"}, {56, "1"}});
  expected[9] = placed({{0, " FILE SAVE     :"}, {19, "No "}, {40, " BAUD RATE  :"}, {56, "2400"}});
  expected[10] =
      placed({{0, " FILE NAME     :"}, {19, "NONAME      "}, {40, " VOLT RANGE :"}, {56, "AUTO"}});
  expected[11] = placed(
      {{0, " TIME INTERVAL :"}, {19, "00/00/01 (HH/MM/SS)"}, {40, " CURR RANGE :"}, {56, "AUTO"}});
  expected[12] = placed({{0, " TOTLE RECORD  :"}, {19, "    1"}});
  expected[19] = placed({{1, "WH"}, {15, ":"}});
  expect_rows(expected);
  EXPECT_EQ(screen_.cursor_row(), 0);
  EXPECT_EQ(screen_.cursor_col(), 0);
}

// Model 3 with every setting changed: 12 items with FUNCTION, rows 19-21, the model's range
// labels, and the date and time of the moment of the redraw.
TEST_F(MainScreenTest, ModelThreeWithChangedSettings) {
  g_.MODEL = kModelKm487;
  g_.SAVEF = kSavingOn;
  g_.FNAME = "REPORT.TXT";
  g_.ITVAL_STR = "01/02/03";
  g_.TCNT_VAL = 30000;
  g_.COM = 2;
  g_.MBD = 3;
  g_.BAUD = 9600;
  g_.VR = 1;
  g_.AR = 1;
  g_.SF = 3;
  time_.set_wall_clock({2027, 1, 5}, 3723.99);
  draw();
  Rows expected = common_rows("01/05/27", "01:02:03");
  expected[7] = placed({{0, " RUN            "}, {40, " MODEL      :"}, {56, "KM487"}});
  expected[8] = placed({{0, " EXIT           "}, {40, " COM        :"}, {56, "2"}});
  expected[9] = placed({{0, " FILE SAVE     :"}, {19, "Yes"}, {40, " BAUD RATE  :"}, {56, "9600"}});
  expected[10] =
      placed({{0, " FILE NAME     :"}, {19, "REPORT.TXT"}, {40, " VOLT RANGE :"}, {56, "150V"}});
  expected[11] = placed(
      {{0, " TIME INTERVAL :"}, {19, "01/02/03 (HH/MM/SS)"}, {40, " CURR RANGE :"}, {56, "0.5A"}});
  expected[12] =
      placed({{0, " TOTLE RECORD  :"}, {19, "30000"}, {40, " FUNCTION   :"}, {56, "VA  "}});
  expected[19] = placed({{1, "VA"}, {15, ":"}, {41, "VAR"}, {52, ":"}});
  expected[20] = placed({{1, "FREQUENCY"}, {15, ":"}});
  expected[21] = placed({{1, "WH"}, {15, ":"}});
  expect_rows(expected);
}

// Model 2 reads its own range row: " 30V" for voltage range 1.
TEST_F(MainScreenTest, ModelTwoShowsItsOwnRangeLabels) {
  g_.MODEL = kModelKm483;
  g_.VR = 1;
  g_.AR = 2;
  draw();
  EXPECT_EQ(screen_.text_at(10, 56, 4), " 30V");
  EXPECT_EQ(screen_.text_at(11, 56, 4), " 2A ");
  EXPECT_EQ(screen_.text_at(12, 40, 20), " FUNCTION   :   WATT");
}

// The menu has 11 items for model 1 and 12 (with FUNCTION) for the others.
TEST(MenuItemCountTest, FunctionOnlyForModelsOtherThanOne) {
  EXPECT_EQ(menu_item_count(1), 11);
  EXPECT_EQ(menu_item_count(2), 12);
  EXPECT_EQ(menu_item_count(3), 12);
}

}  // namespace
}  // namespace km475
