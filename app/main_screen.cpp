/*
 * Redraws the whole main screen from the current settings, holding no state of its own between
 * calls. The frame goes first, as full 80-column rows, because each such row blanks whatever it
 * covers; the menu prompts, the values and the clock are then laid over it. The model decides the
 * shape: it selects the reading rows, the row of WH and whether FUNCTION appears, and the prompt
 * and its value must agree on that.
 */
#include "app/main_screen.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/screen_layout.h"
#include "text/text_ops.h"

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

struct Label {
  int col;
  std::string_view text;
};

// One frame row: its labels at their columns, blanks everywhere else, 80 columns.
std::string frame_row(std::initializer_list<Label> labels) {
  // Each replace swaps as many cells as the label has characters, so the row stays 80 wide only
  // while every label ends by column 80; a longer one would lengthen the row.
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
  screen.write(layout::kDateTimeRow, 0, frame_row({{0, kDateLabel}, {kTimeLabelCol, kTimeLabel}}));
  screen.write(6, 0, rule(kSingleRule));
  screen.write(14, 0, rule(kDoubleRule));
  screen.write(15, 0,
               frame_row({{0, kTestItem},
                          {kLeftValueHeadCol, kTestValue},
                          {kRightItemHeadCol, kTestItem},
                          {kRightValueHeadCol, kTestValue}}));
  screen.write(16, 0, rule(kSingleRule));
  screen.write(layout::kVolt.row, 0, reading_row("VOLTAGE", "CURRENT"));
  screen.write(layout::kWatt.row, 0, reading_row("WATT", "PF"));
  // A KM481 has no rows for these readings, and its WH moves up to row 19, where the others show
  // VA; with the others WH stands on row 21.
  if (!is_km481(model)) {
    screen.write(layout::kVa.row, 0, reading_row("VA", "VAR"));
    screen.write(layout::kFrequency.row, 0, reading_row("FREQUENCY"));
  }
  screen.write(layout::energy_row(model), 0, reading_row("WH"));
}

constexpr std::string_view kIntervalUnits = " (HH/MM/SS)";

// Item numbers start at 1 and FUNCTION is the last, so its number equals the count of prompts; a
// prompt added without an item number stops the build.
static_assert(layout::kMenuPrompts.size() == item::kFunction, "one prompt for every menu item");

void write_values(Screen& screen, const Globals& g) {
  using layout::write_at;
  write_at(screen, layout::kFileSave, save_label(g));
  write_at(screen, layout::kFileName, g.FNAME);
  write_at(screen, layout::kInterval, g.ITVAL_STR + std::string(kIntervalUnits));
  write_at(screen, layout::kRecordCount,
           text::right_aligned(g.TCNT_VAL, layout::kRecordCountWidth));
  write_at(screen, layout::kModel, model_label(g));
  write_at(screen, layout::kPort, text::right_aligned(g.COM, layout::kPortWidth));
  write_at(screen, layout::kBaudRate, text::right_aligned(g.BAUD, layout::kBaudRateWidth));
  write_at(screen, layout::kVoltRange, volt_range_label(g));
  write_at(screen, layout::kCurrRange, curr_range_label(g));
  if (!is_km481(g.MODEL)) write_at(screen, layout::kFunction, function_label(g));
}

}  // namespace

// Leaving out FUNCTION renumbers nothing because it is last: a KM481 gets items 1 to 11, the
// others 1 to 12.
int menu_item_count(int model) { return is_km481(model) ? item::kFunction - 1 : item::kFunction; }

void draw_main_screen(Screen& screen, const Clock& clock, const Globals& g, Menu& menu) {
  screen.clear_all();
  draw_report_frame(screen, g.MODEL);
  const int count = menu_item_count(g.MODEL);
  for (int number = 1; number <= count; ++number) {
    // The order of adding gives an item its number, so item 1 (RUN) must come from prompt 0 and
    // none may be skipped.
    const layout::MenuPrompt& prompt = layout::kMenuPrompts[static_cast<std::size_t>(number - 1)];
    menu.add_item(prompt.place.row, prompt.place.col, std::string(prompt.text));
  }
  write_values(screen, g);
  // Must follow the frame, whose DATE and TIME row is written with blanks across its full width
  // and would erase the figures.
  layout::show_date_time(screen, clock);
}

}  // namespace km475
