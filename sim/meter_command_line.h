#pragma once
// The command line of km475-meter, the simulated meter on a pseudo-terminal.
//
//   km475-meter --model MODEL [--baud RATE] [--link PATH] [--log FILE] [--help]
//
// MODEL is KM481, KM483 or KM487 (any case); RATE is 1200, 2400 (the default) or 9600. Each
// option that takes a value accepts it as the next argument or after "=" ("--baud=9600"). An
// option given twice keeps its last value. --help answers at once, whatever follows.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "sim/meter_model.h"

namespace km475::sim {

inline constexpr int kDefaultMeterBaud = 2400;

struct MeterCommandLine {
  bool show_help = false;
  MeterModel model = MeterModel::kKM481;
  int baud = kDefaultMeterBaud;
  std::optional<std::string> link;  // a symbolic link to the device
  std::optional<std::string> log;   // the file that records every line heard
};

struct MeterCommandLineError {
  std::string message;  // one line, without the program name
};

// Parses the arguments after the program name.
std::variant<MeterCommandLine, MeterCommandLineError> parse_meter_command_line(
    std::span<const std::string_view> arguments);

// The usage text printed by --help and after a bad option; ends with a line feed.
std::string meter_usage_text();

}  // namespace km475::sim
