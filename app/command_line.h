#pragma once
// The command line of km475. The options only wire the software PC to the host and name the
// files beside the screen (trace, samples); the program's settings always start from their
// defaults.
//
//   km475 [--com1 DEVICE] [--com2 DEVICE] [--simulate MODEL] [--trace FILE] [--samples FILE]
//         [--help] [--version]
//
// Each option that takes a value accepts it as the next argument or after "=" ("--com1=/dev/x").
// An option given twice keeps its last value. --help and --version answer at once, whatever
// follows. --simulate puts the built-in meter on port 1, so it cannot be combined with --com1.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "sim/meter_model.h"

namespace km475 {

inline constexpr std::string_view kDefaultCom1 = "/dev/ttyS0";
inline constexpr std::string_view kDefaultCom2 = "/dev/ttyS1";

struct ProgramOptions {
  std::string com1{kDefaultCom1};
  std::string com2{kDefaultCom2};
  std::optional<sim::MeterModel> simulate;  // the built-in meter on port 1
  std::optional<std::string> trace_file;
  std::optional<std::string> samples_file;  // every accepted reply as a CSV row
};

enum class ProgramAction { kRun, kShowHelp, kShowVersion };

struct CommandLine {
  ProgramAction action = ProgramAction::kRun;
  ProgramOptions options;
};

struct CommandLineError {
  std::string message;  // one line, without the program name
};

// Parses the arguments after the program name.
std::variant<CommandLine, CommandLineError> parse_command_line(
    std::span<const std::string_view> arguments);

// The usage text printed by --help and after a bad option; ends with a line feed.
std::string usage_text();
// "km475 " and the version, ending with a line feed.
std::string version_text();

}  // namespace km475
