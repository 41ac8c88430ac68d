// The samples file as km475 wires it, in virtual time: measurement runs against the simulated
// meter write one row per accepted reply into a real file. Each row is checked against what the
// meter measured when it was asked (values in SI base units, kilowatts as watts), with empty
// cells for what the model does not measure and overloads named; two runs, with FILE SAVE off
// and on, are appended under one header.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/keys.h"
#include "run/measurement_run.h"
#include "samples/samples_file.h"
#include "testing/file_contents.h"
#include "testing/virtual_world.h"

namespace km475 {
namespace {

namespace fs = std::filesystem;
using testing::VirtualWorld;

// The world's wall clock starts at 10:00:00 on 2026-12-22; with TZ at UTC that is this moment.
const std::chrono::system_clock::time_point kWorldStart{std::chrono::seconds(1797933600)};
constexpr double kRunSeconds = 5.0;  // each run ends by Esc after this long

using Row = std::map<std::string, std::string>;  // cell by column name

std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(separator, from)) != std::string::npos;) {
    parts.push_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  parts.push_back(text.substr(from));
  return parts;
}

// The header's names and the rows of a samples file, which must end with a row end.
struct Table {
  std::vector<std::string> header;
  std::vector<Row> rows;
};

Table read_table(const fs::path& path) {
  std::vector<std::string> lines = split(testing::file_contents(path), "\r\n");
  EXPECT_EQ(lines.back(), "") << "the file does not end with a row end";
  lines.pop_back();
  Table table;
  if (lines.empty()) return table;
  table.header = split(lines.front(), ",");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto cells = split(lines[i], ",");
    EXPECT_EQ(cells.size(), table.header.size()) << lines[i];
    Row row;
    for (std::size_t c = 0; c < cells.size() && c < table.header.size(); ++c) {
      row[table.header[c]] = cells[c];
    }
    table.rows.push_back(row);
  }
  return table;
}

// A cell's number is the measured value as the meter shows it: within half its last digit, or
// within `tolerance` for a figure the meter sent in kilo units (whose point was moved).
void expect_shows(const Row& row, const std::string& column, double measured,
                  std::optional<double> tolerance = std::nullopt) {
  const std::string& cell = row.at(column);
  ASSERT_FALSE(cell.empty()) << column;
  const auto point = cell.find('.');
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(cell.size() - point - 1);
  EXPECT_NEAR(std::stod(cell), measured, tolerance.value_or(0.5 * std::pow(10.0, -decimals)) + 1e-9)
      << column << " " << cell;
}

// Seconds of a row's time stamp "2026-12-22T10:00:05.123+00:00" since kWorldStart.
double stamp_seconds(const std::string& stamp) {
  std::tm t{};
  EXPECT_NE(::strptime(stamp.c_str(), "%Y-%m-%dT%H:%M:%S", &t), nullptr) << stamp;
  EXPECT_TRUE(stamp.ends_with("+00:00")) << stamp;
  const auto whole = std::chrono::system_clock::from_time_t(::timegm(&t));
  const double millis = std::stod(stamp.substr(20, 3)) / 1000.0;
  return std::chrono::duration<double>(whole - kWorldStart).count() + millis;
}

class SamplesRunTest : public ::testing::Test {
 protected:
  explicit SamplesRunTest(VirtualWorld::Options options) : world_(with_samples(options)) {}

  VirtualWorld::Options with_samples(VirtualWorld::Options options) {
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    std::string problem;
    path_ = fs::temp_directory_path() / ("km475_samples_run_" + std::to_string(::getpid()));
    fs::remove(path_);
    // Each sync is noted at its virtual moment.
    const auto sync = [this](int) {
      syncs_.push_back(world_.time().monotonic());
      return 0;
    };
    file_ = SamplesFile::open(
        path_.string(), [this] { return wall_now(); }, &problem, sync);
    if (!file_) throw std::runtime_error(problem);
    options.run_observer = file_.get();
    return options;
  }
  ~SamplesRunTest() override { fs::remove(path_); }

  std::chrono::system_clock::time_point wall_now() {
    return kWorldStart + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                             std::chrono::duration<double>(world_.time().monotonic()));
  }

  // A run of the model, ended by Esc after kRunSeconds.
  void run(int model, bool saving) {
    world_.g().MODEL = model;
    world_.g().SAVEF = saving ? kSavingOn : kSavingOff;
    world_.g().TCNT_VAL = 30000;
    world_.keys().press_at(world_.time().monotonic() + kRunSeconds, key::kEsc);
    KM475232(world_.ctx());
  }

  // The lines the meter heard that asked for readings (every one but the closing commands), in
  // order, each with the moment it was heard.
  std::vector<sim::HeardLine> queries() {
    std::vector<sim::HeardLine> asked;
    for (const auto& heard : world_.meter()->lines_heard()) {
      if (heard.text.find("?W") != std::string::npos) asked.push_back(heard);
    }
    return asked;
  }

  // Row i against the i-th query: every reading the model measures, as measured then.
  void expect_measured(const Row& row, const sim::HeardLine& query, bool all_readings,
                       std::optional<double> watt_tolerance = std::nullopt) {
    const sim::Reading r = world_.meter()->reading_at(query.at);
    expect_shows(row, "volt_V", r.volts);
    expect_shows(row, "curr_A", r.amps);
    expect_shows(row, "watt_W", r.watts, watt_tolerance);
    expect_shows(row, "pf", r.power_factor);
    if (!all_readings) return;
    expect_shows(row, "va_VA", r.volt_amps);
    expect_shows(row, "var_VAR", r.vars);
    expect_shows(row, "freq_Hz", r.hertz);
  }

  fs::path path_;
  std::unique_ptr<SamplesFile> file_;
  std::vector<double> syncs_;  // the virtual moments the file was put on disk
  VirtualWorld world_;
};

VirtualWorld::Options meter(sim::MeterModel model, sim::MeterLoad load = {}) {
  VirtualWorld::Options o;
  o.meter = model;
  o.load = load;
  return o;
}

class Km483SamplesTest : public SamplesRunTest {
 protected:
  Km483SamplesTest() : SamplesRunTest(meter(sim::MeterModel::kKM483)) {}
};

// Two runs, the first without and the second with FILE SAVE: one header, then a row for every
// reply each run accepted (every query but the one Esc cut short), numbered by run, each showing
// what the meter measured, its moment since its run began, and the energy so far.
TEST_F(Km483SamplesTest, TwoRunsAppendedRowByReply) {
  run(2, false);
  const double second_start = world_.time().monotonic();
  run(2, true);
  const Table table = read_table(path_);
  EXPECT_EQ(table.header, (std::vector<std::string>{"time", "elapsed_s", "run", "model", "volt_V",
                                                    "curr_A", "watt_W", "pf", "va_VA", "var_VAR",
                                                    "freq_Hz", "energy_Wh", "overload"}));
  const auto asked = queries();
  // Each run's last query was cut short by Esc.
  ASSERT_EQ(table.rows.size() + 2, asked.size());
  std::size_t query = 0;
  for (const int run_number : {1, 2}) {
    const double run_start = run_number == 1 ? 0.0 : second_start;
    double previous_elapsed = 0.0;
    double energy = 0.0;
    int rows_of_run = 0;
    for (const Row& row : table.rows) {
      if (row.at("run") != std::to_string(run_number)) continue;
      SCOPED_TRACE("run " + std::to_string(run_number) + " row " + std::to_string(rows_of_run));
      ++rows_of_run;
      EXPECT_EQ(row.at("model"), "KM483");
      expect_measured(row, asked[query], true);
      const double elapsed = std::stod(row.at("elapsed_s"));
      EXPECT_GT(run_start + elapsed, asked[query].at);
      EXPECT_NEAR(stamp_seconds(row.at("time")), run_start + elapsed, 0.0015);
      EXPECT_GT(elapsed, previous_elapsed);
      energy += std::stod(row.at("watt_W")) * (elapsed - previous_elapsed) / 3600.0;
      EXPECT_NEAR(std::stod(row.at("energy_Wh")), energy, 0.0015);
      EXPECT_EQ(row.at("overload"), "");
      previous_elapsed = elapsed;
      ++query;
    }
    EXPECT_GE(rows_of_run, 10);
    EXPECT_LT(previous_elapsed, kRunSeconds);
    ++query;  // the query Esc cut short
  }
  // Rows of run 1 all stand before those of run 2.
  EXPECT_EQ(table.rows.front().at("run"), "1");
  EXPECT_EQ(table.rows.back().at("run"), "2");
}

// Every row is on disk a second (and one poll) after it was written at the latest, and the last
// rows of each run when the run ends; while rows come every 0.4 s, about one sync a second.
TEST_F(Km483SamplesTest, EveryRowReachesTheDiskWithinASecond) {
  run(2, false);
  const double second_start = world_.time().monotonic();
  run(2, false);
  const Table table = read_table(path_);
  ASSERT_GE(table.rows.size(), 20u);
  for (const Row& row : table.rows) {
    const double written =
        (row.at("run") == "1" ? 0.0 : second_start) + std::stod(row.at("elapsed_s"));
    const auto synced = std::lower_bound(syncs_.begin(), syncs_.end(), written - 0.0005);
    ASSERT_NE(synced, syncs_.end()) << "a row never synced: " << row.at("elapsed_s");
    EXPECT_LE(*synced - written, 1.1 + 0.0005) << row.at("elapsed_s");
    EXPECT_LT(*synced, row.at("run") == "1" ? second_start : world_.time().monotonic());
  }
  // Five seconds of rows per run: four or five syncs each, not one per row.
  EXPECT_LE(syncs_.size(), 12u);
}

class Km481SamplesTest : public SamplesRunTest {
 protected:
  Km481SamplesTest() : SamplesRunTest(meter(sim::MeterModel::kKM481)) {}
};

// A KM481 measures no VA, VAR or frequency: those cells stay empty.
TEST_F(Km481SamplesTest, UnmeasuredReadingsAreEmpty) {
  run(1, false);
  const Table table = read_table(path_);
  const auto asked = queries();
  ASSERT_GE(table.rows.size(), 10u);
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const Row& row = table.rows[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(row.at("model"), "KM481");
    expect_measured(row, asked[i], false);
    EXPECT_EQ(row.at("va_VA"), "");
    EXPECT_EQ(row.at("var_VAR"), "");
    EXPECT_EQ(row.at("freq_Hz"), "");
    EXPECT_EQ(row.at("overload"), "");
  }
}

class KilowattSamplesTest : public SamplesRunTest {
 protected:
  KilowattSamplesTest()
      : SamplesRunTest(
            meter(sim::MeterModel::kKM487, {.volts = 290.0, .amps = 48.0, .power_factor = 0.99})) {}
};

// A KM487 at more than 10 kW sends its watt figure in kilowatts (four digits: to 10 W); the row
// holds it in watts.
TEST_F(KilowattSamplesTest, KilowattsAreWrittenAsWatts) {
  run(3, false);
  const Table table = read_table(path_);
  const auto asked = queries();
  ASSERT_GE(table.rows.size(), 10u);
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(std::stod(table.rows[i].at("watt_W")), 10000.0);
    expect_measured(table.rows[i], asked[i], true, 5.0);
  }
}

// With the KM483's ranges fixed at 30 V (and 20 A), mains voltage is beyond them: the voltage and
// every reading derived from it overload, their cells are empty and the overload cell names
// them; no energy is counted from an overloaded watt figure.
TEST_F(Km483SamplesTest, OverloadsAreNamed) {
  world_.g().VR = 1;
  world_.g().AR = 3;
  run(2, false);
  const Table table = read_table(path_);
  ASSERT_GE(table.rows.size(), 10u);
  for (const Row& row : table.rows) {
    EXPECT_EQ(row.at("overload"), "volt_V watt_W pf va_VA var_VAR");
    for (const char* column : {"volt_V", "watt_W", "pf", "va_VA", "var_VAR"}) {
      EXPECT_EQ(row.at(column), "") << column;
    }
    EXPECT_FALSE(row.at("curr_A").empty());
    EXPECT_FALSE(row.at("freq_Hz").empty());
    EXPECT_EQ(row.at("energy_Wh"), "0.000");
  }
}

}  // namespace
}  // namespace km475
