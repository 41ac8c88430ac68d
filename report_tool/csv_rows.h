#pragma once
// The CSV of a report: a header row "time", the family's reading columns and "overload", then
// one row per record: the ISO local date-time, each reading as a plain decimal number (empty
// when the record has none) and the names of its overloaded columns.
#include <span>
#include <string>

#include "readings/report_reader.h"

namespace km475::report_tool {

inline constexpr std::string_view kTimeColumnName = "time";

std::string header_row(std::span<const Column> columns);
// The most bytes the record's row can take.
std::size_t record_row_bound(const ReportRecord& record);
// Writes the record's row at out (room for record_row_bound bytes); returns its end.
char* write_record_row(char* out, std::span<const Column> columns, const ReportRecord& record);

}  // namespace km475::report_tool
