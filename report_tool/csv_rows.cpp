#include "report_tool/csv_rows.h"

#include "readings/csv_cells.h"

namespace km475::report_tool {

void append_header_row(std::string& out, std::span<const Column> columns) {
  out += kTimeColumnName;
  for (const Column column : columns) {
    out += ',';
    out += column_name(column);
  }
  out += ',';
  out += kOverloadColumnName;
  out += kCsvRowEnd;
}

// Numbers, date-times and column names never hold a comma, a quote or a line end, so no cell
// of these rows needs quotes.
void append_record_row(std::string& out, std::span<const Column> columns,
                       const ReportRecord& record) {
  record.append_iso_time(out);
  std::array<Column, kColumnCount> overloaded{};
  std::size_t overloads = 0;
  for (const Column column : columns) {
    out += ',';
    if (append_reading_number(out, record.text(column), column)) overloaded[overloads++] = column;
  }
  out += ',';
  append_overload_cell(out, std::span<const Column>(overloaded.data(), overloads));
  out += kCsvRowEnd;
}

}  // namespace km475::report_tool
