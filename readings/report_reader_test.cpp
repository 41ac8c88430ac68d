#include "readings/report_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "testing/string_source.h"

namespace km475 {
namespace {

using testing::StringSource;

const std::string kTitle = "                 KM475 SERIAL POWER METER TESTING REPORT        DATE: ";
// A header block dated 03/07/01 with the column headings of one family.
std::string header_block(const std::string& headings) {
  // Seven lines: an empty one, the title, the "=" rule, the test value line, a "-" rule, the
  // headings and a second "-" rule. Adding or dropping one shifts the line numbers expected below.
  return "\r\n" + kTitle + "03/07/01\r\n" + std::string(80, '=') + "\r\n" +
         " TIME         TEST VALUE\r\n" + std::string(80, '-') + "\r\n" + headings + "\r\n" +
         std::string(80, '-') + "\r\n";
}
const std::string kModel1Header =
    header_block("HH:MM:SS     VOLTAGE      CURRENT      WATT         PF           WH");
// Carries its own line end, unlike kModel3Line. The 11 blanks after PF are the run of 5 and the 6
// that pad 0.250 to the 11-byte watt-hour text.
const std::string kModel1Record =
    "12:34:56     110.0V       2.345A       271.4 WT     0.9500PF           0.250\r\n";

// times and lines grow together, one entry per record. When start() does not answer kRecord,
// everything after error stays empty or zero.
struct Read {
  ReportReader::Status start;
  std::string error;
  std::vector<std::string> times;
  std::vector<std::uint64_t> lines;
  std::uint64_t damaged = 0;
  std::vector<std::uint64_t> first_damaged;
};

Read read_all(const std::string& bytes, std::size_t block = 1 << 20, std::size_t chunk = 1 << 20) {
  StringSource source(bytes, chunk);
  ReportReader reader(source, block);
  Read result;
  result.start = reader.start();
  result.error = reader.error();
  if (result.start != ReportReader::Status::kRecord) return result;
  ReportRecord record;
  while (reader.next(record) == ReportReader::Status::kRecord) {
    // iso_time() returns a string of its own; the record's texts could not be kept this way, since
    // they are valid only until the next call of next().
    result.times.push_back(record.iso_time());
    result.lines.push_back(record.line);
  }
  result.damaged = reader.damaged_lines();
  result.first_damaged = reader.first_damaged_lines();
  return result;
}

TEST(ReportReader, NamesWhatMakesAFileNoReport) {
  const struct {
    std::string bytes;
    std::string error;
  } cases[] = {
      {"", "line 1: the file is empty"},
      {"time,volt\r\n1,2\r\n", "line 1: expected the report title with its date"},
      {"\r\n\r\nhello\r\n", "line 3: expected the report title with its date"},
      {"\r\n" + kTitle + "13/07/01\r\n", "line 2: expected the report title with its date"},
      {"\r\n" + kTitle + "02/30/01\r\n", "line 2: expected the report title with its date"},
      {"\r\n" + kTitle + "03/07/01\r\n", "line 3: the file ends inside the header block"},
      {"\r\n" + kTitle + "03/07/01\r\n" + std::string(79, '=') + "\r\n",
       "line 3: expected a rule of 80 \"=\""},
      {kModel1Header.substr(0, kModel1Header.find("HH:")) + "HH:MM:SS\r\n",
       "line 6: expected the column headings"},
      {std::string(3 << 20, 'x'), "line 1: expected the report title with its date"},
  };
  for (const auto& c : cases) {
    // The last case is 3 MiB without a line feed, 48 times this 64 KiB block, so the title check
    // must answer for a line that cannot fit the buffer.
    const Read r = read_all(c.bytes, 1 << 16);
    EXPECT_EQ(r.start, ReportReader::Status::kNotAReport) << c.error;
    EXPECT_EQ(r.error, c.error);
  }
}

TEST(ReportReader, HeaderOnlyIsAnEmptyReport) {
  const Read r = read_all(kModel1Header);
  ASSERT_EQ(r.start, ReportReader::Status::kRecord);
  EXPECT_TRUE(r.times.empty());
  EXPECT_EQ(r.damaged, 0u);
}

TEST(ReportReader, DamagedLinesAreSkippedAndCounted) {
  std::string report = kModel1Header + kModel1Record;  // line 8
  report += "12:34:5x     110.0V       2.345A       271.4 WT     0.9500PF           0.250\r\n";
  report += "garbage\r\n";  // line 10
  report += "HH:MM:SS VOLT   CURR   WATT     PF       VA       VAR      FREQ     WH\r\n";
  report += kTitle + "99/99/99\r\n";  // line 12
  report += "12:34:57     110.0V       2.345A       271.4 WT     0.9500PF     0.250\r\n";
  report += "12:34:58 110.0 2.345 271.4 WT 0.9500PF 1VA 2VR 60.00Hz       0.250\r\n";
  report += "12:34:59     110.0V       2.345A       271.4 WT     0.9500PF           0.2500\r\n";
  report += kModel1Record;  // line 16
  report += "12:35:00     110.0V       2.345A       271.4 WT     0.9500PF           0.2";
  const Read r = read_all(report);
  ASSERT_EQ(r.start, ReportReader::Status::kRecord);
  EXPECT_EQ(r.lines, (std::vector<std::uint64_t>{8, 16}));
  EXPECT_EQ(r.damaged, 8u);
  EXPECT_EQ(r.first_damaged, (std::vector<std::uint64_t>{9, 10, 11, 12, 13, 14, 15, 17}));
}

TEST(ReportReader, KeepsOnlyTheFirstDamagedLineNumbers) {
  std::string report = kModel1Header;
  for (int i = 0; i < 25; ++i) report += "damaged\r\n";
  const Read r = read_all(report);
  EXPECT_EQ(r.damaged, 25u);
  ASSERT_EQ(r.first_damaged.size(), ReportReader::kDamagedLinesKept);
  // Keeping the last ten instead of the first would put 23 here.
  EXPECT_EQ(r.first_damaged.front(), 8u);
}

TEST(ReportReader, AnOverLongLineIsOneDamagedLineAndTheBufferStays) {
  const std::string report = kModel1Header + std::string(100000, '1') + "\r\n" + kModel1Record;
  // 64 is below the 4 KiB minimum and shorter than the header's own 80-byte rules, so this round
  // depends on the reader using a larger block than it was asked for.
  for (const std::size_t block : {std::size_t{64}, std::size_t{4096}}) {
    const Read r = read_all(report, block, 777);
    EXPECT_EQ(r.lines, (std::vector<std::uint64_t>{9})) << block;
    EXPECT_EQ(r.first_damaged, (std::vector<std::uint64_t>{8})) << block;
  }
}

// 79 and 80 lie on either side of the century change and give 2079 and 1980. 02/29/00 is a date
// only because 00 means 2000, a leap year, where 1900 was not.
TEST(ReportReader, LineFeedsAloneAndTwoDigitYears) {
  const struct {
    std::string date;
    std::string time;
  } cases[] = {
      {"03/07/01", "2001-03-07T12:34:56"}, {"12/31/79", "2079-12-31T12:34:56"},
      {"01/01/80", "1980-01-01T12:34:56"}, {"02/29/00", "2000-02-29T12:34:56"},
      {"06/15/99", "1999-06-15T12:34:56"},
  };
  for (const auto& c : cases) {
    std::string report = kModel1Header + kModel1Record;
    report.replace(report.find("03/07/01"), 8, c.date);
    std::string lf_only;
    std::remove_copy(report.begin(), report.end(), std::back_inserter(lf_only), '\r');
    for (const std::string& bytes : {report, lf_only}) {
      const Read r = read_all(bytes);
      ASSERT_EQ(r.start, ReportReader::Status::kRecord) << c.date;
      EXPECT_EQ(r.times, std::vector<std::string>{c.time});
      EXPECT_EQ(r.damaged, 0u);
    }
  }
}

const std::string kModel3Header =
    header_block("HH:MM:SS VOLT   CURR   WATT     PF       VA       VAR      FREQ     WH");
const std::string kModel3Line =
    "12:34:56 110.00 5.0000 271.4 WT 0.950PF 555.0VA 75.00VR 60.00Hz       0.250";

// A line the writer cannot make is a damaged line, never a record with shifted readings: every
// piece has one blank before it, holds a trimmed printable text no longer than its reply window
// (6 bytes for VOLT and CURR, 8 for the others), ends in its unit letters, and the 11-byte
// watt-hours close the line.
TEST(ReportReader, LinesOfAnotherLayoutAreDamaged) {
  // Blanks decide which texts are empty. In "12:34:56  5.0 5 WT" the two blanks are the one before
  // an empty VOLT and the one before CURR. Two blanks after 110.00 would likewise make CURR empty,
  // but WATT would then be "5.0000 271.4 WT", 15 bytes where 8 are allowed, so that line is
  // damaged. The case ending in a CR gets another from the test, and only the one right before the
  // LF is removed.
  const struct {
    std::string line;
    bool record;
  } cases[] = {
      {kModel3Line, true},
      // Shorter and empty texts move the rest left.
      {"12:34:56 5.0 0.5 5 WT 1PF 1VA 2VR 5Hz       0.250", true},
      {"12:34:56  5.0 5 WT 1PF 1VA 2VR 5Hz       0.250", true},  // VOLT empty
      {"12:34:56   5 WT  1VA 2VR 5Hz       0.250", true},        // VOLT, CURR and PF empty
      {"12:34:56 110.00 5.0000 12.35KWT 0.9500PF 9999.9VA -12.5VR 50.000Hz ***********", true},
      // Two blanks where the writer puts one, or a blank missing.
      {"12:34:56 110.00  5.0000 271.4 WT 0.950PF 555.0VA 75.00VR 60.00Hz       0.250", false},
      {"12:34:56 110.00 5.0000 271.4 WT  0.950PF 555.0VA 75.00VR 60.00Hz       0.250", false},
      {"12:34:56 110.00 5.0000 271.4 WT 0.950PF 555.0VA 75.00VR  60.00Hz       0.250", false},
      {"12:34:56 110.00 5.0000 271.4 WT 0.950PF 555.0VA 75.00VR 60.00Hz        0.250", false},
      {"12:34:56 110.00 5.0000 271.4 WT 0.950PF 555.0VA 75.00VR 60.00Hz      0.250", false},
      {"12:34:56 110.00 5.0000 271.4 WT 0.950PF 555.0VA 75.00VR60.00Hz       0.250", false},
      {"12:34:56110.00 5.0000 271.4 WT 0.950PF 555.0VA 75.00VR 60.00Hz       0.250", false},
      {" 12:34:56 110.00 5.0000 271.4 WT 0.950PF 555.0VA 75.00VR 60.00Hz       0.250", false},
      // Texts longer than their windows.
      {"12:34:56 110.000 5.0000 271.4 WT 0.950PF 555.0VA 75.00VR 60.00Hz       0.250", false},
      {"12:34:56 110.00 5.00000 271.4 WT 0.950PF 555.0VA 75.00VR 60.00Hz       0.250", false},
      {"12:34:56 110.00 5.0000 -3.210 WT 0.950PF 555.0VA 75.00VR 60.00Hz       0.250", false},
      {"12:34:56 110.00 5.0000 271.4 WT 0.950PF 12345.6VA 75.00VR 60.00Hz       0.250", false},
      {"12:34:56 110.00 5.0000 271.4 WT 0.950PF 555.0VA 75.00VR 60.0000Hz       0.250", false},
      // Pieces missing, swapped or without their units.
      {"12:34:56 110.00 5.0000 271.4 WT 0.950PF 555.0VA 60.00Hz       0.250", false},
      {"12:34:56 110.00 5.0000 0.950PF 271.4 WT 555.0VA 75.00VR 60.00Hz       0.250", false},
      {"12:34:56 110.00 5.0000 271.4 0.950PF 555.0VA 75.00VR 60.00Hz       0.250", false},
      {"12:34:56 110.00 5.0000 271.4 WT 0.950PF 555.0VA 75.00VR 60.00       0.250", false},
      {"12:34:56 110.00 5.0000 271.4 WT 0.950PF 555.0VA 75.00VR 60.00Hz 60.00Hz       0.250",
       false},
      // A bad time or watt-hour text, a byte that is not printable.
      {"24:00:00 110.00 5.0000 271.4 WT 0.950PF 555.0VA 75.00VR 60.00Hz       0.250", false},
      {"12:34 110.00 5.0000 271.4 WT 0.950PF 555.0VA 75.00VR 60.00Hz       0.250", false},
      {"12:34:56 110.00 5.0000 271.4 WT 0.950PF 555.0VA 75.00VR 60.00Hz        0.25", false},
      {"12:34:56 110.00 5.0000 271.4 WT 0.950PF 555.0VA 75.00VR 60.00Hz ****0.250**", false},
      {"12:34:56 110.\t0 5.0000 271.4 WT 0.950PF 555.0VA 75.00VR 60.00Hz       0.250", false},
      {"12:34:56 110.00 5.0000 271.4 WT 0.950PF 555.0VA 75.00VR 60.00Hz       0.250\r", false},
      {"12:34:56 110.00 5.0000 271.4 WT 0.950PF 555.0VA 75.00VR 60.0\xb0Hz       0.250", false},
      // Cut short.
      {kModel3Line.substr(0, 60), false},
  };
  for (const auto& c : cases) {
    for (const std::size_t chunk : {std::size_t{5}, std::size_t{1} << 20}) {
      const Read r = read_all(kModel3Header + c.line + "\r\n" + kModel3Line + "\r\n", 4096, chunk);
      ASSERT_EQ(r.start, ReportReader::Status::kRecord);
      const std::vector<std::uint64_t> lines =
          c.record ? std::vector<std::uint64_t>{8, 9} : std::vector<std::uint64_t>{9};
      EXPECT_EQ(r.lines, lines) << '"' << c.line << '"';
      EXPECT_EQ(r.damaged, c.record ? 0u : 1u) << '"' << c.line << '"';
    }
  }
  // Model 1: runs of 5, 7, 7, 5 and 5 blanks.
  const struct {
    std::string line;
    bool record;
  } model1[] = {
      {"12:34:56     110.0V       2.345A       271.4 WT     0.9500PF           0.250", true},
      {"12:34:56            2.345A       271.4 WT     0.9500PF           0.250", true},
      {"12:34:56      110.0V       2.345A       271.4 WT     0.9500PF           0.250", false},
      {"12:34:56     110.0V      2.345A       271.4 WT     0.9500PF           0.250", false},
      {"12:34:56     1110.0V       2.345A       271.4 WT     0.9500PF           0.250", false},
      {"12:34:56     110.0V       2.345A       271.4 WT     0.9500PF            0.250", false},
      {"12:34:56     110.0V       2.345A       0.9500PF     271.4 WT           0.250", false},
  };
  // In the accepted line without VOLT, the 12 blanks are the runs of 5 and 7 with nothing between
  // them. 1110.0V fails because it has 7 bytes for a window of 6.
  for (const auto& c : model1) {
    const Read r = read_all(kModel1Header + c.line + "\r\n");
    EXPECT_EQ(r.lines.size(), c.record ? 1u : 0u) << '"' << c.line << '"';
    EXPECT_EQ(r.damaged, c.record ? 0u : 1u) << '"' << c.line << '"';
  }
}

// Fails on the first call, and sets errno because ByteSource requires it with -1: the reader's
// message is made from it.
class FailingSource : public ByteSource {
 public:
  long read(char*, std::size_t) override {
    errno = EIO;
    return -1;
  }
};

TEST(ReportReader, AReadErrorGivesTheSystemsReason) {
  FailingSource source;
  ReportReader reader(source);
  EXPECT_EQ(reader.start(), ReportReader::Status::kReadError);
  EXPECT_EQ(reader.error(), "Input/output error");
}

TEST(ReportRecord, TimesAndNumbers) {
  ReportRecord record;
  record.date = {2026, 12, 24};
  record.seconds_of_day = 23 * 3600 + 59 * 60 + 59;
  record.texts[static_cast<std::size_t>(Column::kWatt)] = "12.35KWT";
  record.texts[static_cast<std::size_t>(Column::kVolt)] = "OLV";
  EXPECT_EQ(record.iso_time(), "2026-12-24T23:59:59");
  // 2026-12-24 is day 20811, and 20811 * 86400 + 86399 = 1798156799, the last second of that day.
  EXPECT_EQ(record.local_seconds(), 1798156799);
  EXPECT_EQ(record.number(Column::kWatt), 12350.0);
  EXPECT_EQ(record.number(Column::kVolt), std::nullopt);
  EXPECT_TRUE(record.value(Column::kVolt).overload);
  EXPECT_EQ(record.number(Column::kCurr), std::nullopt);
  EXPECT_EQ(days_since_epoch({1970, 1, 1}), 0);
  // 30 * 365 days, 7 leap days from 1972 to 1996, and 31 + 29 days of 2000: 10950 + 7 + 60 =
  // 11017. Taking 2000 for a common year would give 11016.
  EXPECT_EQ(days_since_epoch({2000, 3, 1}), 11017);
  EXPECT_EQ(days_since_epoch({1969, 12, 31}), -1);
}

}  // namespace
}  // namespace km475
