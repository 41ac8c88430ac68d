/*
 * Holds the fast CSV path against the general one. Record lines are built by line_of, wrapped into
 * a whole report by rows_of and read back through ReportReader, and each line is then given to
 * both paths. One test states for chosen texts whether the fast path must take the line; the other
 * does so for random lines, some of them damaged. Whenever the fast path gives a row, it must
 * equal the general row byte for byte.
 */
#include "report_tool/fast_csv_row.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "report_tool/csv_rows.h"
#include "run/energy.h"
#include "run/report_file.h"
#include "testing/string_source.h"

namespace km475::report_tool {
namespace {

// What both paths make of each record line of a models 2 and 3 report: the fast row (empty
// when the fast path leaves the line), the general row (empty for a damaged line).
struct Rows {
  std::string fast, general;
};

// Returns one entry per line the reader hands out, in order, so callers can match rows to their
// lines by index. The loop stops at the first status other than kRecord, which is why callers
// compare the sizes before indexing.
std::vector<Rows> rows_of(const std::vector<std::string>& lines) {
  std::string report;
  for (const std::string& piece : header_block(3, {2026, 12, 24})) report += piece;
  for (const std::string& line : lines) report += line + "\r\n";
  testing::StringSource source(report, 4096);
  ReportReader reader(source, 4096);
  EXPECT_EQ(reader.start(), ReportReader::Status::kRecord);
  FastCsvRows fast;
  ReportRecord record;
  std::vector<Rows> rows;
  std::string_view line;
  while (reader.next_line(line) == ReportReader::Status::kRecord) {
    Rows r;
    std::vector<char> out(FastCsvRows::kRowBound);
    // The view from next_line goes straight to write, which loads 16 bytes at a time and reads
    // past the line's end; a copy of the line in a string would lack that read-ahead. The buffer
    // is kRowBound long because bytes after the row's end may be overwritten as well.
    if (const char* end = fast.write(out.data(), line, reader.date())) {
      r.fast.assign(out.data(), static_cast<std::size_t>(end - out.data()));
    }
    if (reader.read_record(line, record)) {
      std::vector<char> row(record_row_bound(record));
      const char* end = write_record_row(row.data(), reader.columns(), record);
      r.general.assign(row.data(), static_cast<std::size_t>(end - row.data()));
    }
    rows.push_back(r);
  }
  return rows;
}

// Needs seven texts, in the order of the reading columns. The last two bytes of record_line's
// result, its line end, are cut off because rows_of adds its own.
std::string line_of(const std::vector<std::string>& texts, double watthours) {
  const Readings r{texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6]};
  std::string line = record_line(3, "12:34:56", r, format_watthours(watthours));
  return line.substr(0, line.size() - 2);
}

TEST(FastCsvRows, TakesThePlainTextsAndLeavesTheRest) {
  // The fast path gives up at the first piece that does not fit. For 12.35KWT it finds the letters
  // WT before the blank, takes 12.35K as the number and returns nullptr because K is neither a
  // digit nor a point.
  const struct {
    std::vector<std::string> texts;
    double watthours;
    bool fast;
  } cases[] = {
      {{"110.00", "5.0000", "271.4 WT", "0.950PF", "555.0VA", "75.00VR", "60.00Hz"}, 0.25, true},
      {{"1", "0.5", "5WT", "1PF", "2 VA", "3.0 VR", "50.000Hz"}, 9999999.999, true},
      {{"110.00", "5.0000", "9999 WT", "0.9500PF", "9999.9VA", "999.99VR", "5 Hz"}, 1e-3, true},
      // Kilowatts, signs, overloads, empty texts, other letters: the general path.
      {{"110.00", "5.0000", "12.35KWT", "0.950PF", "555.0VA", "75.00VR", "60.00Hz"}, 0.25, false},
      {{"110.00", "5.0000", "271.4 WT", "0.950PF", "555.0VA", "-12.5VR", "60.00Hz"}, 0.25, false},
      {{"110.00", "5.0000", "271.4 WT", "0.950PF", "555.0VA", "75.00VR", "60.00Hz"}, -1.5, false},
      {{"110.00", "5.0000", "271.4 WT", "0.950PF", "555.0VA", "75.00VR", "60.00Hz"}, 1e12, false},
      {{"OL", "5.0000", "OL WT", "0.950PF", "555.0VA", "75.00VR", "60.00Hz"}, 0.25, false},
      {{"", "5.0000", "271.4 WT", "", "555.0VA", "75.00VR", "60.00Hz"}, 0.25, false},
      {{"007.5", "5.0000", "271.4 WT", "OLPF", "555.0VA", "75.00VR", "OLHz"}, 0.25, false},
      {{"+110.0", ".5", "5. WT", "0.950PF", "555.0VA", "75.00VR", "60.00Hz"}, 0.25, false},
      {{"1.2.3", "5.0000", "271.4 WT", "0.950PF", "555.0VA", "75.00VR", "60.00Hz"}, 0.25, false},
  };
  std::vector<std::string> lines;
  for (const auto& c : cases) lines.push_back(line_of(c.texts, c.watthours));
  const std::vector<Rows> rows = rows_of(lines);
  ASSERT_EQ(rows.size(), lines.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    // All these lines are valid records, also those the fast path leaves, so an empty general row
    // is an error here.
    ASSERT_FALSE(rows[i].general.empty());
    EXPECT_EQ(!rows[i].fast.empty(), cases[i].fast);
    if (!rows[i].fast.empty()) {
      EXPECT_EQ(rows[i].fast, rows[i].general);
    }
  }
  // Comparing the two paths would miss a mistake they share; this literal row would show it.
  EXPECT_EQ(rows[0].fast,
            "2026-12-24T12:34:56,110.00,5.0000,271.4,0.950,555.0,75.00,60.00,0.250,\r\n");
}

// Random texts of every kind and random damage: whenever the fast path takes a line, the
// general path reads it as a record and makes the same row; and it takes every undamaged line
// of plain texts.
TEST(FastCsvRows, GivesTheGeneralPathsRowOnRandomLines) {
  // The fixed seed repeats the same lines on each run with the same standard library, so a failure
  // can be reproduced.
  std::mt19937 random(475);
  // A number from 0 to n - 1; n must not be 0, since n - 1 would wrap round.
  const auto below = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  const auto digits = [&](std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('0' + below(10));
    return text;
  };
  // A plain number of at most width bytes, a point somewhere inside or none.
  const auto plain = [&](std::size_t width) {
    const std::size_t size = 1 + below(width);
    std::string text = digits(size);
    // The index runs from 1 to size - 2, so a digit stays first and last, as the fast path
    // demands. With size 3 the only place is index 1.
    if (size >= 3 && below(4) != 0) text[1 + below(size - 2)] = '.';
    return text;
  };
  const std::vector<std::string> odd = {"", "OL", "-1.5", "+2", ".5", "5.", "1.2K", "1..2", "-"};
  const std::string units[] = {"WT", "PF", "VA", "VR", "Hz"};
  // There is no CR or LF among these, so damage cannot split a line and upset the matching by
  // index.
  const std::string damage = " .:0123456789ABHKOPTVWZabz-+*\t";
  std::vector<std::string> lines;
  std::vector<bool> plain_line;
  for (int n = 0; n < 20000; ++n) {
    bool all_plain = true;
    std::vector<std::string> texts;
    for (std::size_t piece = 0; piece < 7; ++piece) {
      const std::string unit = piece < 2 ? "" : units[piece - 2];
      const bool odd_text = below(12) == 0;
      all_plain = all_plain && !odd_text;
      const std::string blank = !unit.empty() && below(2) == 0 ? " " : "";
      // Numbers have up to 6 bytes, or 5 when a blank precedes the unit: 6 + 2 and 5 + 1 + 2 both
      // make at most 8 bytes.
      const std::string number =
          odd_text ? odd[below(odd.size())] : plain(unit.empty() || blank.empty() ? 6 : 5);
      texts.push_back(number + (odd_text && below(2) == 0 ? "" : blank + unit));
    }
    // Both forms fit three decimals: the eighths go down to -999 / 8 = -124.875, the others up to
    // 1073741823 / 1000 = 1073741.823.
    const double watthours = below(10) == 0 ? -1.0 * static_cast<double>(below(1000)) / 8
                                            : static_cast<double>(below(1u << 30)) / 1000;
    all_plain = all_plain && watthours >= 0;
    std::string line = line_of(texts, watthours);
    if (below(3) == 0) {
      all_plain = false;
      // Starts after the eight bytes of the time, which stay intact, and ends at the last byte, so
      // there is a byte to erase or replace.
      const std::size_t at = 8 + below(line.size() - 8);
      switch (below(3)) {
        case 0:
          line.insert(at, 1, damage[below(damage.size())]);
          break;
        case 1:
          line.erase(at, 1);
          break;
        default:
          line[at] = damage[below(damage.size())];
      }
    }
    lines.push_back(line);
    plain_line.push_back(all_plain);
  }
  const std::vector<Rows> rows = rows_of(lines);
  ASSERT_EQ(rows.size(), lines.size());
  std::size_t fast = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Checked in one direction only: a damaged line may still be plain, for instance when a digit
    // is replaced by a digit, and the fast path may then take it.
    if (plain_line[i]) {
      EXPECT_FALSE(rows[i].fast.empty()) << lines[i];
    }
    if (rows[i].fast.empty()) continue;
    ++fast;
    EXPECT_EQ(rows[i].fast, rows[i].general) << lines[i];
  }
  // Keeps the comparison from passing on hardly any rows. About (11/12)^7 * 0.9 * 2/3 = 0.33 of
  // the lines are plain and undamaged, which leaves a margin above a quarter.
  EXPECT_GT(fast, lines.size() / 4);
}

}  // namespace
}  // namespace km475::report_tool
