// The command line as a table of argument lists and what they give: options, help and version,
// or an error message.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace km475 {
namespace {

using sim::MeterModel;

// The outcome of an accepted command line, built by chained setters from the defaults.
struct Accepted {
  // The starting values match those of CommandLine and ProgramOptions, so a case names only what
  // its arguments change.
  ProgramAction action = ProgramAction::kRun;
  std::string com1{kDefaultCom1};
  std::string com2{kDefaultCom2};
  std::optional<MeterModel> simulate;
  std::optional<std::string> trace_file;
  std::optional<std::string> samples_file;

  // Returns the object itself so that calls chain. In Accepted().with_com1(...) the reference is
  // to a temporary, which is copied into the case before it goes.
  Accepted& with_action(ProgramAction a) {
    action = a;
    return *this;
  }
  Accepted& with_com1(std::string device) {
    com1 = std::move(device);
    return *this;
  }
  Accepted& with_com2(std::string device) {
    com2 = std::move(device);
    return *this;
  }
  Accepted& with_simulate(MeterModel model) {
    simulate = model;
    return *this;
  }
  Accepted& with_trace(std::string file) {
    trace_file = std::move(file);
    return *this;
  }
  Accepted& with_samples(std::string file) {
    samples_file = std::move(file);
    return *this;
  }
};

// One argument list with its outcome. accepted decides which checks run, and error_part is read
// only when accepted is empty.
struct ParseCase {
  const char* name;
  // Views of string literals, which live as long as the program, so a case can be copied without
  // its text being lost.
  std::vector<std::string_view> arguments;
  std::optional<Accepted> accepted;  // nothing: an error is expected
  std::string error_part;            // a part of the expected error message
};

// Each row is the name, the arguments, the accepted outcome and the error part.
// HelpWinsOverWhatFollows puts a bad option after --help to show that parsing ends there.
// MissingValue and EmptyValue reach the same message in two ways: the list ends after the option,
// or nothing follows the "=".
std::vector<ParseCase> parse_cases() {
  return {
      {"NoArgumentsGiveDefaults", {}, Accepted(), ""},
      {"Com1Device", {"--com1", "/dev/ttyUSB0"}, Accepted().with_com1("/dev/ttyUSB0"), ""},
      {"Com2DeviceAfterEquals", {"--com2=/dev/ttyUSB1"}, Accepted().with_com2("/dev/ttyUSB1"), ""},
      {"BothPorts",
       {"--com2", "/dev/b", "--com1", "/dev/a"},
       Accepted().with_com1("/dev/a").with_com2("/dev/b"),
       ""},
      {"LastValueHolds",
       {"--com2", "/dev/x", "--com2", "/dev/y"},
       Accepted().with_com2("/dev/y"),
       ""},
      {"SimulateKM481", {"--simulate", "KM481"}, Accepted().with_simulate(MeterModel::kKM481), ""},
      {"SimulateLowerCase",
       {"--simulate", "km483"},
       Accepted().with_simulate(MeterModel::kKM483),
       ""},
      {"SimulateWithCom2",
       {"--simulate=KM487", "--com2", "/dev/ttyUSB0"},
       Accepted().with_com2("/dev/ttyUSB0").with_simulate(MeterModel::kKM487),
       ""},
      {"TraceFile", {"--trace", "serial.log"}, Accepted().with_trace("serial.log"), ""},
      {"SamplesFile", {"--samples", "run.csv"}, Accepted().with_samples("run.csv"), ""},
      {"SamplesAndTraceAfterEquals",
       {"--samples=run.csv", "--trace=serial.log"},
       Accepted().with_trace("serial.log").with_samples("run.csv"),
       ""},
      {"SamplesLastValueHolds",
       {"--samples", "a.csv", "--samples", "b.csv"},
       Accepted().with_samples("b.csv"),
       ""},
      {"Help", {"--help"}, Accepted().with_action(ProgramAction::kShowHelp), ""},
      {"HelpWinsOverWhatFollows",
       {"--help", "--bogus"},
       Accepted().with_action(ProgramAction::kShowHelp),
       ""},
      {"Version", {"--version"}, Accepted().with_action(ProgramAction::kShowVersion), ""},
      {"UnknownOption", {"--baud", "9600"}, std::nullopt, "unknown option '--baud'"},
      {"ShortOption", {"-h"}, std::nullopt, "unknown option '-h'"},
      {"StrayArgument", {"KM483"}, std::nullopt, "unexpected argument 'KM483'"},
      {"MissingValue", {"--com1"}, std::nullopt, "option '--com1' needs a value"},
      {"EmptyValue", {"--trace="}, std::nullopt, "option '--trace' needs a value"},
      {"SamplesWithoutFile", {"--samples"}, std::nullopt, "option '--samples' needs a value"},
      {"UnknownModel", {"--simulate", "KM489"}, std::nullopt, "unknown meter model 'KM489'"},
      {"ValueOnFlag", {"--help=yes"}, std::nullopt, "option '--help' takes no value"},
      {"SimulateWithCom1",
       {"--com1", "/dev/a", "--simulate", "KM481"},
       std::nullopt,
       "cannot be used with --com1"},
  };
}

class CommandLineTest : public ::testing::TestWithParam<ParseCase> {};

// Each argument list gives the expected options or an error naming the fault.
TEST_P(CommandLineTest, ParsesAsExpected) {
  const ParseCase& c = GetParam();
  const auto parsed = parse_command_line(c.arguments);
  if (!c.accepted) {
    // get_if gives null when the variant holds the other type, so a line accepted by mistake fails
    // at the assertion, which leaves the test before the pointer is used.
    const auto* error = std::get_if<CommandLineError>(&parsed);
    ASSERT_NE(error, nullptr) << "expected an error";
    // Only a part is compared, so the wording around it can change without touching the table.
    EXPECT_NE(error->message.find(c.error_part), std::string::npos) << error->message;
    // An error carries no options to compare.
    return;
  }
  const auto* line = std::get_if<CommandLine>(&parsed);
  // std::get would throw for an accepted line, but the streamed message is evaluated only when the
  // assertion fails, and parsed holds the error then.
  ASSERT_NE(line, nullptr) << std::get<CommandLineError>(parsed).message;
  EXPECT_EQ(line->action, c.accepted->action);
  // All options are compared, not just those the case sets, so a value stored in the wrong field
  // shows up as well.
  EXPECT_EQ(line->options.com1, c.accepted->com1);
  EXPECT_EQ(line->options.com2, c.accepted->com2);
  EXPECT_EQ(line->options.simulate, c.accepted->simulate);
  EXPECT_EQ(line->options.trace_file, c.accepted->trace_file);
  EXPECT_EQ(line->options.samples_file, c.accepted->samples_file);
}

// ValuesIn copies the cases, so the vector from parse_cases need not outlive this call. The case
// names become test names, so they have to be unique and free of blanks and dashes.
INSTANTIATE_TEST_SUITE_P(Arguments, CommandLineTest, ::testing::ValuesIn(parse_cases()),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// The usage names every option and the version line names the program.
TEST(CommandLineTextTest, UsageNamesEveryOption) {
  const std::string usage = usage_text();
  // The list includes the default devices, which the usage text spells out for itself.
  for (const char* option : {"--com1 DEVICE", "--com2 DEVICE", "--simulate MODEL", "--trace FILE",
                             "--samples FILE", "--help", "--version", "/dev/ttyS0", "/dev/ttyS1"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  EXPECT_TRUE(usage.ends_with("\n"));
  EXPECT_TRUE(version_text().starts_with("km475 "));
}

}  // namespace
}  // namespace km475
