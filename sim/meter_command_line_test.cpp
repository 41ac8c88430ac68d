// The km475-meter command line: values after a blank or "=", defaults, the last value of a
// repeated option, --help first, and every kind of bad option.
#include "sim/meter_command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace km475::sim {
namespace {

std::variant<MeterCommandLine, MeterCommandLineError> parse(std::vector<std::string_view> args) {
  return parse_meter_command_line(args);
}

// A full command line sets every option; "=" and a separate value mean the same.
TEST(MeterCommandLine, ReadsEveryOption) {
  const auto parsed =
      parse({"--model", "km487", "--baud=9600", "--link", "/tmp/m", "--log=/tmp/log"});
  const auto* line = std::get_if<MeterCommandLine>(&parsed);
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(line->show_help);
  EXPECT_EQ(line->model, MeterModel::kKM487);
  EXPECT_EQ(line->baud, 9600);
  EXPECT_EQ(line->link, "/tmp/m");
  EXPECT_EQ(line->log, "/tmp/log");
}

// Without --baud the meter speaks 2400 baud; a repeated option keeps its last value.
TEST(MeterCommandLine, DefaultsAndLastValueWins) {
  const auto parsed = parse({"--model=KM481", "--model", "KM483"});
  const auto* line = std::get_if<MeterCommandLine>(&parsed);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->model, MeterModel::kKM483);
  EXPECT_EQ(line->baud, 2400);
  EXPECT_FALSE(line->link.has_value());
  EXPECT_FALSE(line->log.has_value());
}

// --help answers whatever else stands on the line.
TEST(MeterCommandLine, HelpWinsOverAnything) {
  const auto parsed = parse({"--bogus", "--help"});
  ASSERT_TRUE(std::holds_alternative<MeterCommandLineError>(parsed));
  const auto help = parse({"--help", "--bogus"});
  const auto* line = std::get_if<MeterCommandLine>(&help);
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->show_help);
}

struct BadCase {
  const char* name;
  std::vector<std::string_view> args;
  const char* message;
};

class BadMeterCommandLine : public ::testing::TestWithParam<BadCase> {};

// Each bad command line is refused with a message that names the fault.
TEST_P(BadMeterCommandLine, IsRefusedWithAMessage) {
  const auto parsed = parse(GetParam().args);
  const auto* error = std::get_if<MeterCommandLineError>(&parsed);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadMeterCommandLine,
    ::testing::Values(
        BadCase{"NoModel", {"--baud", "2400"}, "--model is required"},
        BadCase{"Empty", {}, "--model is required"},
        BadCase{
            "UnknownModel", {"--model", "KM489"}, "unknown model KM489 (KM481, KM483 or KM487)"},
        BadCase{"OddRate",
                {"--model", "KM481", "--baud", "4800"},
                "unsupported rate 4800 (1200, 2400 or 9600)"},
        BadCase{"RateNotANumber",
                {"--model", "KM481", "--baud=96x"},
                "unsupported rate 96x (1200, 2400 or 9600)"},
        BadCase{"MissingValue", {"--model", "KM481", "--link"}, "--link needs a value"},
        BadCase{"EmptyValue", {"--model="}, "--model needs a value"},
        BadCase{"UnknownOption", {"--model", "KM481", "-v"}, "unknown option -v"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace km475::sim
