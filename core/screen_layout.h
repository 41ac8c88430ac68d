#pragma once
// The main screen's layout: where the menu prompts, every setting's value, the date and time,
// the run status, the readings and the energy stand on the 80x25 screen. The main screen draws
// its frame and menu by it, the editors write their values at it, and the run writes into the
// frame at it. Rows and columns count from 0.
#include <array>
#include <cstddef>
#include <string_view>

#include "clock/clock.h"
#include "console/screen.h"
#include "core/globals.h"

namespace km475::layout {

struct Place {
  int row;
  int col;
};

inline void write_at(Screen& screen, Place place, std::string_view text,
                     Colour colour = Colour::kNormal) {
  screen.write(place.row, place.col, text, colour);
}

// The date and the time of day on the frame's DATE / TIME row.
inline constexpr int kDateTimeRow = 5;
inline constexpr Place kDate = {kDateTimeRow, 7};
inline constexpr Place kTime = {kDateTimeRow, 40};

// The menu: prompts in a left and a right half, each value beside its prompt.
inline constexpr int kLeftPromptCol = 0;
inline constexpr int kRightPromptCol = 40;
inline constexpr int kLeftValueCol = 19;
inline constexpr int kRightValueCol = 56;

// RUN has no value; its place shows the run status. EXIT has neither.
inline constexpr Place kRunStatus = {7, kLeftValueCol};
inline constexpr int kExitRow = 8;
inline constexpr Place kFileSave = {9, kLeftValueCol};
inline constexpr Place kFileName = {10, kLeftValueCol};
inline constexpr Place kInterval = {11, kLeftValueCol};
inline constexpr Place kRecordCount = {12, kLeftValueCol};
inline constexpr Place kModel = {7, kRightValueCol};
inline constexpr Place kPort = {8, kRightValueCol};
inline constexpr Place kBaudRate = {9, kRightValueCol};
inline constexpr Place kVoltRange = {10, kRightValueCol};
inline constexpr Place kCurrRange = {11, kRightValueCol};
inline constexpr Place kFunction = {12, kRightValueCol};

// Numbers are shown right-aligned in these widths.
inline constexpr std::size_t kRecordCountWidth = 5;
inline constexpr std::size_t kPortWidth = 1;
inline constexpr std::size_t kBaudRateWidth = 4;

struct MenuPrompt {
  Place place;
  std::string_view text;
};

// In the order of the menu's item numbers.
inline constexpr std::array<MenuPrompt, 12> kMenuPrompts = {{
    {{kRunStatus.row, kLeftPromptCol}, " RUN            "},
    {{kExitRow, kLeftPromptCol}, " EXIT           "},
    {{kFileSave.row, kLeftPromptCol}, " FILE SAVE     :"},
    {{kFileName.row, kLeftPromptCol}, " FILE NAME     :"},
    {{kInterval.row, kLeftPromptCol}, " TIME INTERVAL :"},
    {{kRecordCount.row, kLeftPromptCol}, " TOTLE RECORD  :"},
    {{kModel.row, kRightPromptCol}, " MODEL      :"},
    {{kPort.row, kRightPromptCol}, " COM        :"},
    {{kBaudRate.row, kRightPromptCol}, " BAUD RATE  :"},
    {{kVoltRange.row, kRightPromptCol}, " VOLT RANGE :"},
    {{kCurrRange.row, kRightPromptCol}, " CURR RANGE :"},
    {{kFunction.row, kRightPromptCol}, " FUNCTION   :"},
}};

// The readings, under the frame's TEST VALUE headings, two to a row.
inline constexpr int kLeftReadingCol = 18;
inline constexpr int kRightReadingCol = 55;
inline constexpr Place kVolt = {17, kLeftReadingCol};
inline constexpr Place kCurr = {17, kRightReadingCol};
inline constexpr Place kWatt = {18, kLeftReadingCol};
inline constexpr Place kPf = {18, kRightReadingCol};
inline constexpr Place kVa = {19, kLeftReadingCol};  // VA, VAR and frequency: not on the KM481
inline constexpr Place kVar = {19, kRightReadingCol};
inline constexpr Place kFrequency = {20, kLeftReadingCol};

// The energy row (WH) follows the model's last reading row; the run's record count shares it.
inline constexpr int energy_row(int model) {
  return is_km481(model) ? kPf.row + 1 : kFrequency.row + 1;
}
inline constexpr int kWatthoursCol = kLeftReadingCol;
inline constexpr int kRunRecordLabelCol = 41;
inline constexpr int kRunRecordCountCol = kRightValueCol;

// The date and the time of day read from clock now, at their places.
inline void show_date_time(Screen& screen, const Clock& clock) {
  write_at(screen, kDate, format_date(clock.date()));
  write_at(screen, kTime, format_time_of_day(clock.time_of_day()));
}

}  // namespace km475::layout
