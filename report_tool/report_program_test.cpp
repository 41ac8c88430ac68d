// km475-report as a user runs it: statuses, standard output and standard error of its commands
// on reports made by the run's own writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "run/energy.h"
#include "run/report_file.h"
#include "testing/file_contents.h"
#include "testing/report_program_runner.h"
#include "testing/temporary_directory.h"

namespace km475 {
namespace {

namespace fs = std::filesystem;
using testing::file_contents;
using testing::ProgramRun;

// Each test runs the program on files in a temporary directory of its own.
class ReportProgramTest : public ::testing::Test {
 protected:
  ProgramRun run(std::vector<std::string> args, const std::string& input = "") {
    return testing::run_report_program(std::move(args), input, dir_.string());
  }
  std::string file(const std::string& name, const std::string& text) {
    testing::write_file(dir_ / name, text);
    return (dir_ / name).string();
  }

  testing::TemporaryDirectory temporary_{"km475_report_test_"};
  // Initialised from temporary_, so it must stay declared after it.
  const fs::path dir_ = temporary_.path();
};

std::string header(int model, CalendarDate date) {
  std::string text;
  for (const std::string& piece : header_block(model, date)) text += piece;
  return text;
}

// Readings as the meter's text, units included. OLVR in the place of the reactive power stands for
// an overload there.
const Readings kModel3{"110.00", "5.0000", "12.35KWT", "0.990PF", "555.0VA", "OLVR", "60.00Hz"};
// OLA is an overload of the current. The last three fields are empty because a model 1 report has
// no such columns.
const Readings kModel1{"110.0V", "OLA", "271.4 WT", "0.950PF", "", "", ""};

// A model 3 report across midnight.
std::string model3_report() {
  // A record line holds only a time of day, so the second header block is what gives the later
  // record its new date.
  return header(3, {2026, 12, 31}) + record_line(3, "23:59:58", kModel3, format_watthours(1.5)) +
         header(3, {2027, 1, 1}) + record_line(3, "00:00:03", kModel3, format_watthours(-2));
}

TEST_F(ReportProgramTest, CsvOfAReportAcrossMidnight) {
  // 12.35KWT is scaled to 12350 W. The overloaded reading leaves its own cell empty and is named
  // in the last column instead. The energy may fall below zero, as in the second row.
  const std::string csv =
      "time,volt_V,curr_A,watt_W,pf,va_VA,var_VAR,freq_Hz,energy_Wh,overload\r\n"
      "2026-12-31T23:59:58,110.00,5.0000,12350,0.990,555.0,,60.00,1.500,var_VAR\r\n"
      "2027-01-01T00:00:03,110.00,5.0000,12350,0.990,555.0,,60.00,-2.000,var_VAR\r\n";
  const std::string report = file("r.txt", model3_report());
  const ProgramRun to_stdout = run({"csv", report});
  EXPECT_EQ(to_stdout.status, 0);
  EXPECT_EQ(to_stdout.out, csv);
  EXPECT_EQ(to_stdout.err, "");
  const ProgramRun from_stdin = run({"csv", "-"}, model3_report());
  EXPECT_EQ(from_stdin.out, csv);
  const ProgramRun to_file = run({"csv", "-o", (dir_ / "out.csv").string(), report});
  EXPECT_EQ(to_file.status, 0);
  // With -o the rows go to the file alone, and standard output stays empty.
  EXPECT_EQ(to_file.out, "");
  EXPECT_EQ(file_contents(dir_ / "out.csv"), csv);
}

TEST_F(ReportProgramTest, SummaryOfAModel1Report) {
  const std::string report =
      file("r.txt", header(1, {2026, 3, 7}) + record_line(1, "10:00:00", kModel1, "      0.250") +
                        record_line(1, "10:00:05", kModel1, "      0.500"));
  const ProgramRun ran = run({"summary", report});
  EXPECT_EQ(ran.status, 0);
  // Both records read the same but for time and energy, so min, mean and max agree. The current
  // was overloaded in both and has no value to sum up, hence "none". The energy is that of the
  // last record, 0.500, not a sum of the two.
  EXPECT_EQ(ran.out,
            "family: model 1\nrecords: 2\nfirst: 2026-03-07T10:00:00\nlast: 2026-03-07T10:00:05\n"
            "span_s: 5\nspacing_s: 5\ngaps: 0\nvolt_V: min 110.0 mean 110.0 max 110.0\n"
            "curr_A: none\nwatt_W: min 271.4 mean 271.4 max 271.4\n"
            "pf: min 0.950 mean 0.950 max 0.950\nenergy_Wh: 0.500\ndamaged_lines: 0\n");
}

// A header block without records is a good report for csv and summary, with status 0; the plot
// command refuses it.
TEST_F(ReportProgramTest, AnEmptyReport) {
  const std::string report = file("r.txt", header(1, {2026, 3, 7}));
  const ProgramRun csv = run({"csv", report});
  EXPECT_EQ(csv.status, 0);
  EXPECT_EQ(csv.out, "time,volt_V,curr_A,watt_W,pf,energy_Wh,overload\r\n");
  const ProgramRun summary = run({"summary", report});
  EXPECT_EQ(summary.status, 0);
  EXPECT_EQ(summary.out, "family: model 1\nrecords: 0\nno records\ndamaged_lines: 0\n");
}

TEST_F(ReportProgramTest, DamagedLinesAreNamedAndStrictFails) {
  std::string text = model3_report();
  // The search finds the first line end followed directly by an empty line. Adding 2 steps past
  // that line end, so the garbage becomes a line of its own. Line numbers in the messages count
  // from 1 over the whole file, header blocks included.
  text.insert(text.find("\r\n\r\n") + 2, "12:00:00 garbage\r\n");  // line 9
  text += "00:00:04 110.00 5.0";                                   // cut short: line 18
  const std::string report = file("r.txt", text);
  const ProgramRun ran = run({"csv", report});
  EXPECT_EQ(ran.status, 0);
  // Three line ends: the column names and the two good records. Neither damaged line leaves a row.
  EXPECT_EQ(std::count(ran.out.begin(), ran.out.end(), '\n'), 3);
  EXPECT_EQ(ran.err, "km475-report: " + report + ": 2 damaged lines skipped (lines 9, 18)\n");
  const fs::path out = dir_ / "strict.csv";
  const ProgramRun strict = run({"csv", "--strict", "-o", out.string(), report});
  EXPECT_EQ(strict.status, 1);
  EXPECT_EQ(strict.err, "km475-report: " + report + ": line 9: damaged line\n");
  EXPECT_FALSE(fs::exists(out));
  // Nor may a partly written file stay behind under a longer name that contains "strict".
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().filename().string().find("strict"), std::string::npos);
  }
  const ProgramRun summary = run({"summary", "--strict", report});
  EXPECT_EQ(summary.status, 1);
  // The good record before the damaged line must not lead to a partial summary.
  EXPECT_EQ(summary.out, "");
}

// Skipping damaged lines is a success only when a record was read; here none was, so the same kind
// of message comes with status 1. It also covers the singular wording.
TEST_F(ReportProgramTest, DamagedLinesWithoutRecordsFail) {
  const std::string report = file("r.txt", header(1, {2026, 3, 7}) + "12:00:00 garbage\r\n");
  const ProgramRun ran = run({"summary", report});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err, "km475-report: " + report + ": 1 damaged line skipped (line 8)\n");
}

TEST_F(ReportProgramTest, FilesThatCannotBeRead) {
  const std::string missing = (dir_ / "missing.txt").string();
  const std::string not_a_report = file("data.csv", "time,volt_V\r\n");
  // One case for each way to fail: a file that cannot be opened, a directory, which opens but
  // fails at the first read, a file of another kind, empty standard input, and an output path
  // whose directory does not exist. The last one has a good report, so its error is about the
  // output.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"csv", missing}, "km475-report: " + missing + ": No such file or directory\n"},
      {{"summary", dir_.string()}, "km475-report: " + dir_.string() + ": Is a directory\n"},
      {{"csv", not_a_report},
       "km475-report: " + not_a_report +
           ": not a km475 report: line 1: expected the report title with its date\n"},
      {{"summary", "-"},
       "km475-report: standard input: not a km475 report: line 1: the file is empty\n"},
      {{"csv", "-o", (dir_ / "no" / "such" / "dir.csv").string(), file("r.txt", model3_report())},
       "km475-report: " + (dir_ / "no" / "such" / "dir.csv").string() +
           ": No such file or directory\n"},
  };
  for (const auto& c : cases) {
    const ProgramRun ran = run(c.args);
    // The expected message is added to each check to tell which case failed.
    EXPECT_EQ(ran.status, 1) << c.err;
    EXPECT_EQ(ran.out, "") << c.err;
    EXPECT_EQ(ran.err, c.err);
  }
}

TEST_F(ReportProgramTest, HelpVersionAndWrongCommandLines) {
  const ProgramRun help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("csv"), std::string::npos);
  EXPECT_NE(help.out.find("summary"), std::string::npos);
  const ProgramRun csv_help = run({"csv", "--help"});
  EXPECT_EQ(csv_help.status, 0);
  EXPECT_NE(csv_help.out.find("--output"), std::string::npos);
  EXPECT_NE(csv_help.out.find("--strict"), std::string::npos);
  const ProgramRun version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  // rfind from position 0 can match only at the start, so this tests the prefix and leaves the
  // version number open.
  EXPECT_EQ(version.out.rfind("km475-report ", 0), 0u);
  // No command at all, a command without its REPORT, an unknown command and an unknown option.
  // Each must give 2, whatever code CLI11 has for it.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"csv"}, {"frobnicate", "x"}, {"csv", "--bogus", "x"}}) {
    const ProgramRun wrong = run(args);
    EXPECT_EQ(wrong.status, 2);
    EXPECT_FALSE(wrong.err.empty());
  }
}

}  // namespace
}  // namespace km475
