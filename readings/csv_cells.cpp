/*
 * Builds CSV text by appending: a row grows cell by cell in one string, while the overload cell is
 * first gathered as a list of columns and then written through a raw buffer.
 */
#include "readings/csv_cells.h"

#include <cstring>
#include <vector>

namespace km475 {

void append_csv_cell(std::string& out, std::string_view cell) {
  if (cell.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += cell;
    return;
  }
  out += '"';
  for (const char c : cell) {
    // An inner quote goes out twice, so a"b is written as "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string csv_row(std::span<const std::string> cells) {
  std::string row;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i != 0) row += ',';
    append_csv_cell(row, cells[i]);
  }
  row += kCsvRowEnd;
  return row;
}

char* write_overload_cell(char* out, std::span<const Column> overloaded) {
  for (std::size_t i = 0; i < overloaded.size(); ++i) {
    if (i != 0) *out++ = ' ';
    const std::string_view name = column_name(overloaded[i]);
    std::memcpy(out, name.data(), name.size());
    out += name.size();
  }
  return out;
}

std::string overload_cell(std::span<const Column> columns, std::span<const ReadingValue> values) {
  std::vector<Column> overloaded;
  for (std::size_t i = 0; i < columns.size() && i < values.size(); ++i) {
    if (values[i].overload) overloaded.push_back(columns[i]);
  }
  // Eight distinct names take 48 bytes and their separating blanks 7, so 55 of the 80 bytes.
  char cell[kOverloadCellBound];
  return std::string(cell, write_overload_cell(cell, overloaded));
}

}  // namespace km475
