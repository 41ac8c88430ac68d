#pragma once
// The CSV of a report: a header row "time", the family's reading columns and "overload", then
// one row per record: the ISO local date-time, each reading as a plain decimal number (empty
// when the record has none) and the names of its overloaded columns.
#include <span>
#include <string>

#include "readings/report_reader.h"

namespace km475::report_tool {

inline constexpr std::string_view kTimeColumnName = "time";

void append_header_row(std::string& out, std::span<const Column> columns);
void append_record_row(std::string& out, std::span<const Column> columns,
                       const ReportRecord& record);

}  // namespace km475::report_tool
