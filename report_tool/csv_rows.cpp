/*
 * Turns records that are already parsed into CSV text. A caller sizes its buffer with
 * record_row_bound first, because write_record_row relies on that room while it writes. The header
 * and the rows walk a column list in the same order, so with the same list each cell stands under
 * its name.
 */
#include "report_tool/csv_rows.h"

#include <cstring>

#include "readings/csv_cells.h"

namespace km475::report_tool {
namespace {

char* copy(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

std::string header_row(std::span<const Column> columns) {
  std::string row(kTimeColumnName);
  for (const Column column : columns) {
    row += ',';
    row += column_name(column);
  }
  row += ',';
  row += kOverloadColumnName;
  row += kCsvRowEnd;
  return row;
}

std::size_t record_row_bound(const ReportRecord& record) {
  std::size_t bound = kIsoTimeSize + kOverloadCellBound;
  // Counts all the record's texts, also those of columns the family lacks, so the bound holds for
  // either family's columns.
  for (const std::string_view text : record.texts) bound += 1 + text.size() + kNumberSlack;
  return bound + 1 + kCsvRowEnd.size();
}

// Numbers, date-times and column names never hold a comma, a quote or a line end, so no cell
// of these rows needs quotes.
char* write_record_row(char* out, std::span<const Column> columns, const ReportRecord& record) {
  out = record.write_iso_time(out);
  // One slot per column: enough as long as the column list names no column twice.
  std::array<Column, kColumnCount> overloaded{};
  std::size_t overloads = 0;
  for (const Column column : columns) {
    *out++ = ',';
    bool overload = false;
    out = write_reading_number(out, record.text(column), column, overload);
    if (overload) overloaded[overloads++] = column;
  }
  *out++ = ',';
  out = write_overload_cell(out, std::span<const Column>(overloaded.data(), overloads));
  return copy(out, kCsvRowEnd);
}

}  // namespace km475::report_tool
