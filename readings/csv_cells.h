#pragma once
// RFC 4180 rows as both CSV writers make them: cells joined by commas, a cell quoted only when
// it holds a comma, a double quote, a CR or an LF (its quotes doubled), every row ended by CR LF
// as RFC 4180 asks, so spreadsheets and CSV libraries read the files without guessing.
#include <span>
#include <string>
#include <string_view>

#include "readings/reading_value.h"

namespace km475 {

inline constexpr std::string_view kCsvRowEnd = "\r\n";
// The header of the column that names the overloaded readings of a row.
inline constexpr std::string_view kOverloadColumnName = "overload";

// Appends one cell, quoted when it needs to be.
void append_csv_cell(std::string& out, std::string_view cell);
// The cells joined by commas, with the row end.
std::string csv_row(std::span<const std::string> cells);
// The overload cell of these overloaded columns, their names separated by a blank, written at
// out (room for kOverloadCellBound bytes); returns its end.
inline constexpr std::size_t kOverloadCellBound = 80;  // all eight names and their blanks
char* write_overload_cell(char* out, std::span<const Column> overloaded);
// The overload cell: the names of those columns whose value is an overload, in column order,
// separated by a blank; empty when none. columns and values go in pairs.
std::string overload_cell(std::span<const Column> columns, std::span<const ReadingValue> values);

}  // namespace km475
