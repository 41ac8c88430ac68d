// km475-report csv and summary on reports that real measurement runs wrote against the
// simulated meter in virtual time: models 1 and 3, and a run across midnight.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/globals.h"
#include "run/measurement_run.h"
#include "testing/report_program_runner.h"
#include "testing/virtual_world.h"

namespace km475 {
namespace {

using testing::VirtualWorld;

// An empty part between two separators is kept, but nothing is added after a separator at the very
// end: "a\r\nb\r\n" gives two parts, not three.
std::vector<std::string> split(const std::string& text, const std::string& by) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  for (std::size_t next; (next = text.find(by, at)) != std::string::npos; at = next + by.size()) {
    parts.push_back(text.substr(at, next - at));
  }
  if (at < text.size()) parts.push_back(text.substr(at));
  return parts;
}

// The CSV as rows of cells by column name.
std::vector<std::map<std::string, std::string>> csv_rows(const std::string& csv) {
  const auto lines = split(csv, "\r\n");
  std::vector<std::map<std::string, std::string>> rows;
  if (lines.empty()) return rows;
  // The added comma saves an empty last cell, which split would drop: "x," gives one cell, "x,,"
  // gives two. The overload column is last and empty in these runs, so without it
  // row.at("overload") would throw.
  const auto names = split(lines[0] + ",", ",");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto cells = split(lines[i] + ",", ",");
    std::map<std::string, std::string> row;
    for (std::size_t c = 0; c < names.size() && c < cells.size(); ++c) row[names[c]] = cells[c];
    rows.push_back(row);
  }
  return rows;
}

std::map<std::string, std::string> summary_keys(const std::string& summary) {
  std::map<std::string, std::string> keys;
  for (const std::string& line : split(summary, "\n")) {
    // Cut at the first ": ", so a line such as "volt_V: min 110.0 ..." keeps all its figures as
    // one value. Lines without it are left out.
    const auto colon = line.find(": ");
    if (colon != std::string::npos) keys[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return keys;
}

// An empty cell reads as 0, which the range checks on voltage, current and power factor then
// refuse.
double number(const std::string& cell) { return std::strtod(cell.c_str(), nullptr); }

// The meter of a run, the program's settings for it and the CSV header of its report.
struct Meter {
  sim::MeterModel meter;
  int model;
  int baud;
  std::string header;
};

// kRuns copies this and kKm487 when the program starts, so both must stay defined above it in this
// file.
const Meter kKm481{sim::MeterModel::kKM481, kModelKm481, 2400,
                   "time,volt_V,curr_A,watt_W,pf,energy_Wh,overload"};
const Meter kKm487{sim::MeterModel::kKM487, kModelKm487, 9600,
                   "time,volt_V,curr_A,watt_W,pf,va_VA,var_VAR,freq_Hz,energy_Wh,overload"};

// start is in seconds after midnight. With one record a second, first, last and dates follow from
// date, start and records.
struct RunCase {
  std::string name;
  Meter meter;
  CalendarDate date;
  double start;
  int records;
  std::string first, last;
  std::vector<std::string> dates;  // the dates the rows have, in order of first appearance
};

class ReportRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(ReportRuns, CsvAndSummaryOfTheRunsReport) {
  const RunCase& c = GetParam();
  // The world takes its options when it is built, so the meter, its speed and the clock are set
  // before that.
  VirtualWorld::Options options;
  options.meter = c.meter.meter;
  options.meter_baud = c.meter.baud;
  options.start_date = c.date;
  options.start_time_of_day = c.start;
  VirtualWorld world(options);
  // The program's own settings must name the same model and speed as the simulated meter.
  world.g().MODEL = c.meter.model;
  world.g().BAUD = c.meter.baud;
  world.g().SAVEF = kSavingOn;
  // So many records, one second apart; the span and spacing expected of the summary rest on these
  // two.
  world.g().TCNT_VAL = c.records;
  world.g().ITVAL_VAL = 1;
  KM475232(world.ctx());
  const std::string report = world.report_directory() + "/NONAME";
  // Stops here when the run wrote nothing, so that a failed run is not taken for a fault of the
  // report program.
  ASSERT_FALSE(world.report_text("NONAME").empty());

  const auto csv = testing::run_report_program({"csv", report}, "", world.report_directory());
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.err, "");
  EXPECT_EQ(csv.out.substr(0, csv.out.find("\r\n")), c.meter.header);
  const auto rows = csv_rows(csv.out);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.records));
  EXPECT_EQ(rows.front().at("time"), c.first);
  EXPECT_EQ(rows.back().at("time"), c.last);
  std::vector<std::string> dates;
  double energy = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    SCOPED_TRACE(row.at("time"));
    const std::string date = row.at("time").substr(0, 10);
    // A date is added only when it differs from the row before, so a date that came back later
    // would be listed twice and fail the comparison.
    if (dates.empty() || dates.back() != date) dates.push_back(date);
    if (i > 0) {
      // The times have a fixed width with the largest unit first, so comparing them as text
      // compares them as times.
      EXPECT_GT(row.at("time"), rows[i - 1].at("time"));
    }
    // The simulated mains: about 110 V, 2.5 A, power factor 0.95, 60 Hz; energy only grows.
    EXPECT_NEAR(number(row.at("volt_V")), 110.0, 5.0);
    EXPECT_NEAR(number(row.at("curr_A")), 2.5, 0.5);
    EXPECT_NEAR(number(row.at("pf")), 0.95, 0.05);
    // Real power is voltage times current times power factor: 110 x 2.5 x 0.95 is about 261 W. The
    // three factors are rounded readings, hence the wide margin.
    EXPECT_NEAR(number(row.at("watt_W")),
                number(row.at("volt_V")) * number(row.at("curr_A")) * number(row.at("pf")), 15.0);
    // A model 1 report has none of these columns, and at() would throw for them.
    if (c.meter.model != 1) {
      EXPECT_NEAR(number(row.at("freq_Hz")), 60.0, 0.5);
      EXPECT_GE(number(row.at("va_VA")), number(row.at("watt_W")) - 1.0);
      EXPECT_GT(number(row.at("var_VAR")), 0.0);
    }
    // The first row is held against 0 and each later one against the row before. Equal values
    // pass, since a second may add less than the last digit shows.
    EXPECT_GE(number(row.at("energy_Wh")), energy);
    energy = number(row.at("energy_Wh"));
    EXPECT_EQ(row.at("overload"), "");
  }
  EXPECT_EQ(dates, c.dates);

  const auto summary =
      testing::run_report_program({"summary", report}, "", world.report_directory());
  ASSERT_EQ(summary.status, 0) << summary.err;
  const auto keys = summary_keys(summary.out);
  EXPECT_EQ(keys.at("family"), c.meter.model == 1 ? "model 1" : "models 2 and 3");
  EXPECT_EQ(keys.at("records"), std::to_string(c.records));
  EXPECT_EQ(keys.at("first"), c.first);
  EXPECT_EQ(keys.at("last"), c.last);
  // 20 records one second apart span 19 seconds.
  EXPECT_EQ(keys.at("span_s"), std::to_string(c.records - 1));
  EXPECT_EQ(keys.at("spacing_s"), "1");
  EXPECT_EQ(keys.at("gaps"), "0");
  EXPECT_EQ(keys.at("energy_Wh"), rows.back().at("energy_Wh"));
  EXPECT_EQ(keys.at("damaged_lines"), "0");
  EXPECT_EQ(keys.at("watt_W").rfind("min ", 0), 0u) << keys.at("watt_W");
}

// 86390 is 23:59:50, so ten of the 20 records fall before midnight and ten after, the last at
// 00:00:09. 86395 splits its 10 records five and five. That run starts on 28 February 2027, not a
// leap year, so the next date must be 1 March.
const RunCase kRuns[] = {
    {"Model1AcrossMidnight",
     kKm481,
     {2026, 12, 31},
     86390.0,
     20,
     "2026-12-31T23:59:50",
     "2027-01-01T00:00:09",
     {"2026-12-31", "2027-01-01"}},
    {"Model3",
     kKm487,
     {2026, 12, 22},
     36000.0,
     12,
     "2026-12-22T10:00:00",
     "2026-12-22T10:00:11",
     {"2026-12-22"}},
    {"Model3AcrossMidnight",
     kKm487,
     {2027, 2, 28},
     86395.0,
     10,
     "2027-02-28T23:59:55",
     "2027-03-01T00:00:04",
     {"2027-02-28", "2027-03-01"}},
};

INSTANTIATE_TEST_SUITE_P(Runs, ReportRuns, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<RunCase>& run) {
                           // GoogleTest takes only letters, digits and underscores here, so the
                           // names in kRuns must be unique and without spaces.
                           return run.param.name;
                         });

}  // namespace
}  // namespace km475
