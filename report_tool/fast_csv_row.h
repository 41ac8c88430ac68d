#pragma once
// The CSV row of a models 2 and 3 record line in the form nearly every line of a report has:
// each reading a plain number ("110.00", "271.4 WT", "0.950PF", "      0.250": digits with at
// most one point, no sign, no kilo prefix, the unit letters as the meter writes them) in the
// writer's layout. It is written straight from the line in one pass over bit masks of its
// bytes, rather than by finding the pieces one by one and converting each: the same row that
// write_record_row makes of the record the reader reads from the line. Any other line (other
// texts, another layout, model 1) is left to that general path.
#include <array>
#include <string_view>

#include "readings/report_reader.h"

namespace km475::report_tool {

class FastCsvRows {
 public:
  // The most bytes a row takes, and the bytes after it that the writing may overwrite.
  static constexpr std::size_t kRowBound = 128;

  // Writes the row of line, a line of ReportReader::next_line (so kLineReadAhead bytes from
  // its start are readable) under the header block of date, at out (room for kRowBound
  // bytes); returns the row's end, or nullptr when the line is not of that form.
  char* write(char* out, std::string_view line, const CalendarDate& date);

 private:
  // "YYYY-MM-DDT" of the date, kept while the date stays.
  static constexpr std::size_t kDatePrefix = 11;
  CalendarDate date_{0, 0, 0};
  std::array<char, 16> prefix_{};
};

}  // namespace km475::report_tool
