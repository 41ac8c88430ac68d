// Records made by the run's own writer from every kind of reading text read back to the texts
// and values they were made from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readings/report_reader.h"
#include "run/energy.h"
#include "run/report_file.h"
#include "testing/string_source.h"

namespace km475 {
namespace {

using testing::StringSource;

// The texts the run can store for each reading: every width, signs, kilowatts, overloads and
// the empty texts of readings not yet set.
const std::vector<std::string> kModel1Volts = {"110.0V", "5.0V", "-1.5V", "OLV", ""};
const std::vector<std::string> kModel1Amps = {"2.345A", "20.00A", ".005A", "OLA", ""};
// VOLT and CURR of models 2 and 3 carry no unit letters, so only their position tells them apart,
// and an overload is a bare OL.
const std::vector<std::string> kModelVolts = {"110.00", "1.000", "-2.5", "OL", ""};
const std::vector<std::string> kModelAmps = {"5.0000", "12.34", "0.5", "OL", ""};
// The blank inside "5 WT" belongs to the text, so the reader must find its end by the unit letters
// and not at the first blank. 271.4 WT and 100.0KWT fill all 8 bytes of the window.
const std::vector<std::string> kWatts = {"271.4 WT", "12.35KWT", "5 WT",   "OL WT",
                                         "-3.21 WT", "100.0KWT", "9999 WT"};
const std::vector<std::string> kPowerFactors = {"0.950PF", "0.9500PF", "1PF", "OLPF", ""};
const std::vector<std::string> kVoltAmps = {"555.0VA", "1.5VA", "OLVA", "9999.9VA"};
const std::vector<std::string> kVars = {"75.00VR", "-12.5VR", "OLVR"};
const std::vector<std::string> kHertz = {"60.00Hz", "5Hz", "OLHz", "50.000Hz"};
// With three decimals, 9999999.999 and -999999.900 just fill the 11 bytes; 1e8 would need 13 and
// does not fit.
const std::vector<double> kWatthours = {0.0,       0.25,       -123.4567, 9999999.999,
                                        -999999.9, 1234.56789, 1e8,       -0.0004};

struct Written {
  CalendarDate date;
  std::string time;
  Readings readings;
  std::string watthours;
};

// Wrapping round lists of different lengths pairs their texts anew on each turn: five volts and
// seven watts meet in every combination within 35 records. The VOLT, CURR and PF lists are all
// five long, so at i = 4, 9, 14 and so on the three are empty together.
const std::string& pick(const std::vector<std::string>& texts, std::size_t i) {
  return texts[i % texts.size()];
}

std::vector<Written> records_of_every_variant(int model) {
  std::vector<Written> written;
  const bool model1 = model == 1;
  // 140 records give four dates: 2026-12-31 up to record 39, then 2027-01-02, 01-03 and 01-04 from
  // records 40, 80 and 120.
  for (std::size_t i = 0; i < 140; ++i) {
    Written w;
    // A new date every 40 records: header blocks at each date change, a new year among them.
    w.date =
        i < 40 ? CalendarDate{2026, 12, 31} : CalendarDate{2027, 1, 1 + static_cast<int>(i / 40)};
    w.time = TSTRING(static_cast<double>(i) * 617.3);
    w.readings.VOLT = pick(model1 ? kModel1Volts : kModelVolts, i);
    w.readings.CURR = pick(model1 ? kModel1Amps : kModelAmps, i);
    w.readings.FUNC1 = pick(kWatts, i);
    w.readings.PF = pick(kPowerFactors, i);
    // For model 1 these three stay empty, which is also what the reader gives for columns a family
    // does not have, so the test can compare all eight columns for each model.
    if (!model1) {
      w.readings.VA = pick(kVoltAmps, i);
      w.readings.VAR = pick(kVars, i);
      w.readings.FREQ = pick(kHertz, i);
    }
    w.watthours = format_watthours(kWatthours[i % kWatthours.size()]);
    written.push_back(w);
  }
  return written;
}

std::string report_of(int model, const std::vector<Written>& written) {
  std::string report;
  for (std::size_t i = 0; i < written.size(); ++i) {
    // The i == 0 check must come first, or written[i - 1] would reach before the first element.
    if (i == 0 || written[i].date != written[i - 1].date) {
      for (const std::string& piece : header_block(model, written[i].date)) report += piece;
    }
    report += record_line(model, written[i].time, written[i].readings, written[i].watthours);
  }
  return report;
}

// The reader returns the watt-hours without their padding, so the written text must lose it too.
// The text must hold something besides blanks; otherwise the search finds nothing and substr
// throws.
std::string trimmed(const std::string& text) { return text.substr(text.find_first_not_of(' ')); }

TEST(ReportRoundTrip, EveryVariantReadsBackToWhatWasWritten) {
  for (const int model : {1, 2, 3}) {
    const auto written = records_of_every_variant(model);
    for (const std::size_t chunk : {std::size_t{7}, std::size_t{4096}, std::size_t{1} << 20}) {
      StringSource source(report_of(model, written), chunk);
      // The report is longer than this block, so the reader has to refill its buffer on the way
      // and records can fall across the end of a block.
      ReportReader reader(source, 4096);
      ASSERT_EQ(reader.start(), ReportReader::Status::kRecord);
      EXPECT_EQ(reader.family(), model == 1 ? ReportFamily::kModel1 : ReportFamily::kModels2And3);
      ReportRecord record;
      std::size_t i = 0;
      for (; reader.next(record) == ReportReader::Status::kRecord; ++i) {
        ASSERT_LT(i, written.size());
        const Written& w = written[i];
        SCOPED_TRACE("model " + std::to_string(model) + " record " + std::to_string(i));
        const Readings& r = w.readings;
        EXPECT_EQ(record.date, (CalendarDate{w.date.year, w.date.month, w.date.day}));
        EXPECT_EQ(record.iso_time().substr(11), w.time);
        const std::vector<std::pair<Column, std::string>> expected = {
            {Column::kVolt, r.VOLT},  {Column::kCurr, r.CURR},
            {Column::kWatt, r.FUNC1}, {Column::kPf, r.PF},
            {Column::kVa, r.VA},      {Column::kVar, r.VAR},
            {Column::kFreq, r.FREQ},  {Column::kEnergy, trimmed(w.watthours)}};
        for (const auto& [column, text] : expected) {
          EXPECT_EQ(record.text(column), text) << column_name(column);
          // Both sides go through reading_value(), so this shows only that the right text and
          // column reach it; ValuesOfTheTexts checks the values themselves.
          EXPECT_EQ(record.value(column), reading_value(text, column)) << column_name(column);
        }
      }
      // Catches a reader that stops early, which the loop alone would not notice.
      EXPECT_EQ(i, written.size());
      EXPECT_EQ(reader.damaged_lines(), 0u);
    }
  }
}

// The values themselves, for a few records: what a CSV row of them holds.
TEST(ReportRoundTrip, ValuesOfTheTexts) {
  Readings r{"110.0V", "OLA", "12.35KWT", "0.950PF", "", "", ""};
  std::string report;
  for (const std::string& piece : header_block(1, {2026, 1, 2})) report += piece;
  report += record_line(1, "23:59:59", r, format_watthours(-123.4567));
  StringSource source(report, 1 << 20);
  ReportReader reader(source);
  ASSERT_EQ(reader.start(), ReportReader::Status::kRecord);
  ReportRecord record;
  ASSERT_EQ(reader.next(record), ReportReader::Status::kRecord);
  EXPECT_EQ(record.iso_time(), "2026-01-02T23:59:59");
  EXPECT_EQ(record.value(Column::kVolt), (ReadingValue{"110.0", false}));
  EXPECT_EQ(record.value(Column::kCurr), (ReadingValue{"", true}));
  EXPECT_EQ(record.value(Column::kWatt), (ReadingValue{"12350", false}));
  EXPECT_EQ(record.value(Column::kPf), (ReadingValue{"0.950", false}));
  // The writer rounds to three decimals, so -123.4567 comes back as -123.457.
  EXPECT_EQ(record.value(Column::kEnergy), (ReadingValue{"-123.457", false}));
  EXPECT_EQ(record.number(Column::kEnergy), -123.457);
}

}  // namespace
}  // namespace km475
