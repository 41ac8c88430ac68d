#pragma once
// The summary of a report as "key: value" lines, gathered record by record in memory that does
// not grow with the report:
//   family: model 1 | models 2 and 3
//   records: N
//   first: / last: the ISO local date-times of the first and the last record in file order
//   span_s: seconds from the first record to the last
//   spacing_s: the median spacing of neighbouring records ("none" below two records)
//   gaps: the spacings above 1.5 x the median, then the three longest of them
//         "gaps: 2 (longest 3600 s from T1 to T2; 120 s from T3 to T4)"
//   one line per reading column: "watt_W: min X mean Y max Z" over the records that have the
//         reading (min and max as the report has them, the mean with as many decimals as the
//         column's readings have at most), "none" when no record has it
//   energy_Wh: the last record's figure ("overload" when it did not fit, "none" when empty)
//   damaged_lines: N
// A report without records says "no records" after the record count.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "readings/report_reader.h"

namespace km475::report_tool {

class Summary {
 public:
  explicit Summary(ReportFamily family);
  void add(const ReportRecord& record);
  std::string text(std::uint64_t damaged_lines) const;

 private:
  struct ColumnStats {
    std::uint64_t count = 0;
    double min = 0, max = 0;
    std::string min_text, max_text;
    long double sum = 0;
    std::size_t decimals = 0;
  };
  struct Gap {
    std::int64_t seconds;
    ReportRecord from, to;
  };
  static constexpr std::int64_t kDenseSpacings = 3601;  // 0 s to an hour counted in an array
  static constexpr std::size_t kLongestGaps = 3;

  void add_value(Column column, std::string_view text);
  void add_spacing(std::int64_t seconds, const ReportRecord& record);
  std::int64_t nth_spacing(std::uint64_t n) const;
  std::string column_line(Column column) const;
  std::string gaps_line(double median) const;

  ReportFamily family_;
  std::span<const Column> columns_;
  std::uint64_t records_ = 0;
  ReportRecord first_, last_;
  std::string last_energy_;
  std::array<ColumnStats, kColumnCount> stats_{};
  std::vector<std::uint64_t> dense_spacings_;
  std::map<std::int64_t, std::uint64_t> other_spacings_;  // negative ones and above an hour
  std::vector<Gap> longest_;                              // the longest spacings, longest first
  std::string number_;                                    // scratch for one reading
};

}  // namespace km475::report_tool
