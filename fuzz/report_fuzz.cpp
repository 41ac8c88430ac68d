// Fuzz target: arbitrary bytes as a report file through the report reader (handed over in
// blocks of a size the input picks), every record converted to its CSV row and added to the
// summary, and slices of the input through the reading conversion; every record line the fast
// CSV path takes (in a report of models 2 and 3, as the csv command uses it) is also read the
// general way.
//
// Besides the sanitizers' own findings it stops on: a record text outside its line, line numbers
// that do not grow, a damaged line count below the lines named, bytes read that are not the
// input's, a CSV row beyond its bound or not ending in CR LF, a fast row that is not the general
// path's row (or of a damaged line), a number that is not a plain decimal, and a double that
// disagrees with the number's text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "readings/reading_value.h"
#include "readings/report_reader.h"
#include "report_tool/csv_rows.h"
#include "report_tool/fast_csv_row.h"
#include "report_tool/summary.h"
#include "testing/string_source.h"

namespace {

using km475::Column;

void check(bool condition) {
  if (!condition) std::abort();
}

bool plain_decimal(std::string_view number) {
  std::size_t i = number.starts_with('-') ? 1 : 0;
  const std::size_t whole = i;
  while (i < number.size() && number[i] >= '0' && number[i] <= '9') ++i;
  if (i == whole) return false;
  if (i == number.size()) return true;
  if (number[i] != '.' || ++i == number.size()) return false;
  while (i < number.size() && number[i] >= '0' && number[i] <= '9') ++i;
  return i == number.size();
}

void check_conversion(std::string_view text, Column column) {
  const km475::ReadingValue value = km475::reading_value(text, column);
  check(value.number.empty() || plain_decimal(value.number));
  check(!(value.overload && !value.number.empty()));
  const auto number = km475::reading_number(text, column);
  check(number.has_value() == !value.number.empty());
  if (number) check(*number == km475::plain_number_value(value.number));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t chunk = size == 0 ? 1 : 1 + data[0] % 97;
  km475::testing::StringSource source(std::string(bytes), chunk);
  km475::ReportReader reader(source, 4096);
  if (reader.start() == km475::ReportReader::Status::kRecord) {
    km475::report_tool::Summary summary(reader.family());
    km475::ReportRecord record;
    std::uint64_t last_line = 0;
    std::string row;
    std::string fast_row(km475::report_tool::FastCsvRows::kRowBound, '\0');
    km475::report_tool::FastCsvRows fast_rows;
    // As in the csv command: the fast path serves reports of models 2 and 3 only.
    const bool fast = reader.family() == km475::ReportFamily::kModels2And3;
    std::string_view line;
    while (reader.next_line(line) == km475::ReportReader::Status::kRecord) {
      const char* fast_end = fast ? fast_rows.write(fast_row.data(), line, reader.date()) : nullptr;
      if (!reader.read_record(line, record)) {
        check(fast_end == nullptr);
        continue;
      }
      check(record.line > last_line);
      last_line = record.line;
      check(record.iso_time().size() == km475::kIsoTimeSize);
      for (const std::string_view text : record.texts) {
        check(text.empty() || text.front() != ' ');
      }
      for (const Column column : reader.columns()) check_conversion(record.text(column), column);
      row.assign(km475::report_tool::record_row_bound(record), '\0');
      const char* end = km475::report_tool::write_record_row(row.data(), reader.columns(), record);
      const auto length = static_cast<std::size_t>(end - row.data());
      check(length <= row.size() && std::string_view(row.data(), length).ends_with("\r\n"));
      if (fast_end != nullptr) {
        check(std::string_view(fast_row.data(),
                               static_cast<std::size_t>(fast_end - fast_row.data())) ==
              std::string_view(row.data(), length));
      }
      summary.add(record);
    }
    check(reader.damaged_lines() >= reader.first_damaged_lines().size());
    check(std::is_sorted(reader.first_damaged_lines().begin(), reader.first_damaged_lines().end()));
    check(reader.bytes_read() == size);
    check(!summary.text(reader.damaged_lines()).empty());
  }
  for (std::size_t at = 0; at < size; at += 7) {
    const std::string_view text = bytes.substr(at, 12);
    check_conversion(text, static_cast<Column>(data[at] % km475::kColumnCount));
  }
  return 0;
}
