#pragma once
// The fixed texts of the report file, shared by the writer of the run and the report reader.
//
// A header block: an empty line; the title ending in "DATE: " directly followed by the date
// MM/DD/YY; a rule of 80 "="; the test value line; a rule of 80 "-"; the model's column
// headings; the "-" rule again. A record line: the time HH:MM:SS, the reading texts and the
// 11-byte watt-hour text, model 1 joined by runs of 5, 7, 7, 5 and 5 blanks, models 2 and 3
// each piece preceded by one blank. A reading text is trimmed, printable and at most as long as
// the reply window it was cut from (6 bytes for VOLT and CURR, 8 for the others); a shorter or
// empty text moves the rest of the line left. Every line ends in CR LF.
#include <array>
#include <cstddef>
#include <string_view>

namespace km475::report_layout {

inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr std::string_view kTitle =
    "                 KM475 SERIAL POWER METER TESTING REPORT        DATE: ";
inline constexpr std::string_view kTestValueLine = " TIME         TEST VALUE";
inline constexpr std::string_view kModel1Headings =
    "HH:MM:SS     VOLTAGE      CURRENT      WATT         PF           WH";
inline constexpr std::string_view kModelHeadings =
    "HH:MM:SS VOLT   CURR   WATT     PF       VA       VAR      FREQ     WH";
inline constexpr std::size_t kRuleWidth = 80;
inline constexpr char kDoubleRule = '=';
inline constexpr char kSingleRule = '-';

inline constexpr std::size_t kDateWidth = 8;        // MM/DD/YY
inline constexpr std::size_t kTimeWidth = 8;        // HH:MM:SS
inline constexpr std::size_t kWatthoursWidth = 11;  // right-aligned, three decimals
// The widths of the reply windows the reading texts are cut from: VOLT and CURR, and the
// readings that end in a two-letter unit.
inline constexpr std::size_t kVoltCurrWidth = 6;
inline constexpr std::size_t kUnitReadingWidth = 8;

// The blanks before each of the model 1 record's pieces after the time: VOLT, CURR, FUNC1, PF
// and the watt-hours.
inline constexpr std::array<std::size_t, 5> kModel1Gaps = {5, 7, 7, 5, 5};
// The blanks before each piece of a model 2 or 3 record after the time.
inline constexpr std::size_t kModelGap = 1;

}  // namespace km475::report_layout
