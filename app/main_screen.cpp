#include "app/main_screen.h"

#include <array>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

namespace km475 {

namespace {

// Report frame texts.
constexpr std::string_view kMaker = "ORVA ELECTRIC CO., LTD";
constexpr std::string_view kTitle = "KM475 SERIAL DIGITAL POWER METER MEASUREMENT REPORT";
constexpr std::string_view kDateLabel = "DATE :";
constexpr std::string_view kTimeLabel = "TIME :";
constexpr std::string_view kTestItem = "TEST ITEM";
constexpr std::string_view kTestValue = "TEST VALUE";
constexpr std::string_view kColon = ":";
constexpr char kDoubleRule = '=';
constexpr char kSingleRule = '-';

// Columns of the frame: row labels, their colons, and the same for the right half.
constexpr int kLeftLabelCol = 1;
constexpr int kLeftColonCol = 15;
constexpr int kRightLabelCol = 41;
constexpr int kRightColonCol = 52;
constexpr int kTimeLabelCol = 33;
constexpr int kLeftValueHeadCol = 19;
constexpr int kRightItemHeadCol = 41;
constexpr int kRightValueHeadCol = 60;

constexpr int kDateRow = 5;
constexpr int kDateCol = 7;
constexpr int kTimeCol = 40;

struct Label {
  int col;
  std::string_view text;
};

// One frame row: its labels at their columns, blanks everywhere else, 80 columns.
std::string frame_row(std::initializer_list<Label> labels) {
  std::string row(static_cast<std::size_t>(Screen::kCols), ' ');
  for (const Label& label : labels)
    row.replace(static_cast<std::size_t>(label.col), label.text.size(), label.text);
  return row;
}

std::string rule(char symbol) {
  return std::string(static_cast<std::size_t>(Screen::kCols), symbol);
}

// A labelled reading row: label and colon on the left, optionally the same on the right.
std::string reading_row(std::string_view left, std::string_view right = {}) {
  if (right.empty()) return frame_row({{kLeftLabelCol, left}, {kLeftColonCol, kColon}});
  return frame_row({{kLeftLabelCol, left},
                    {kLeftColonCol, kColon},
                    {kRightLabelCol, right},
                    {kRightColonCol, kColon}});
}

void draw_report_frame(Screen& screen, int model) {
  screen.write(2, 0, frame_row({{0, kMaker}}));
  screen.write(3, 0, frame_row({{0, kTitle}}));
  screen.write(4, 0, rule(kDoubleRule));
  screen.write(5, 0, frame_row({{0, kDateLabel}, {kTimeLabelCol, kTimeLabel}}));
  screen.write(6, 0, rule(kSingleRule));
  screen.write(14, 0, rule(kDoubleRule));
  screen.write(15, 0,
               frame_row({{0, kTestItem},
                          {kLeftValueHeadCol, kTestValue},
                          {kRightItemHeadCol, kTestItem},
                          {kRightValueHeadCol, kTestValue}}));
  screen.write(16, 0, rule(kSingleRule));
  screen.write(17, 0, reading_row("VOLTAGE", "CURRENT"));
  screen.write(18, 0, reading_row("WATT", "PF"));
  if (is_km481(model)) {
    screen.write(19, 0, reading_row("WH"));
  } else {
    screen.write(19, 0, reading_row("VA", "VAR"));
    screen.write(20, 0, reading_row("FREQUENCY"));
    screen.write(21, 0, reading_row("WH"));
  }
}

struct MenuItem {
  int row;
  int col;
  std::string_view prompt;
};

// In the order of adding, which gives the item numbers.
constexpr std::array<MenuItem, 12> kMenuItems = {{
    {7, 0, " RUN            "},
    {8, 0, " EXIT           "},
    {9, 0, " FILE SAVE     :"},
    {10, 0, " FILE NAME     :"},
    {11, 0, " TIME INTERVAL :"},
    {12, 0, " TOTLE RECORD  :"},
    {7, 40, " MODEL      :"},
    {8, 40, " COM        :"},
    {9, 40, " BAUD RATE  :"},
    {10, 40, " VOLT RANGE :"},
    {11, 40, " CURR RANGE :"},
    {12, 40, " FUNCTION   :"},
}};

constexpr int kLeftValueCol = 19;
constexpr int kRightValueCol = 56;
constexpr std::string_view kIntervalUnits = " (HH/MM/SS)";

// printf-style formatting of one number.
std::string formatted(const char* format, int value) {
  std::array<char, 16> buffer{};
  std::snprintf(buffer.data(), buffer.size(), format, value);
  return buffer.data();
}

void write_values(Screen& screen, const Globals& g) {
  screen.write(9, kLeftValueCol, save_label(g));
  screen.write(10, kLeftValueCol, g.FNAME);
  screen.write(11, kLeftValueCol, g.ITVAL_STR + std::string(kIntervalUnits));
  screen.write(12, kLeftValueCol, formatted("%5d", g.TCNT_VAL));
  screen.write(7, kRightValueCol, model_label(g));
  screen.write(8, kRightValueCol, formatted("%1d", g.COM));
  screen.write(9, kRightValueCol, formatted("%4d", g.BAUD));
  screen.write(10, kRightValueCol, volt_range_label(g));
  screen.write(11, kRightValueCol, curr_range_label(g));
  if (!is_km481(g.MODEL)) screen.write(12, kRightValueCol, function_label(g));
}

void write_date_time(Screen& screen, const Clock& clock) {
  screen.write(kDateRow, kDateCol, format_date(clock.date()));
  screen.write(kDateRow, kTimeCol, format_time_of_day(clock.time_of_day()));
}

}  // namespace

int menu_item_count(int model) { return is_km481(model) ? item::kFunction - 1 : item::kFunction; }

void draw_main_screen(Screen& screen, const Clock& clock, const Globals& g, Menu& menu) {
  screen.clear_all();
  draw_report_frame(screen, g.MODEL);
  const int count = menu_item_count(g.MODEL);
  for (int number = 1; number <= count; ++number) {
    const MenuItem& entry = kMenuItems[static_cast<std::size_t>(number - 1)];
    menu.add_item(entry.row, entry.col, std::string(entry.prompt));
  }
  write_values(screen, g);
  write_date_time(screen, clock);
}

}  // namespace km475
