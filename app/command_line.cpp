/*
 * Turns the argument list into a CommandLine or an error text in one pass from left to right.
 * split_option separates each argument at "=", and the loop then treats it as a flag or as an
 * option whose value follows the "=" or is the next argument. The first error ends the pass, and
 * so does --help or --version. The clash of --com1 with --simulate is judged after the pass, since
 * it depends on two options.
 */
#include "app/command_line.h"

namespace km475 {

namespace {

constexpr std::string_view kCom1 = "--com1";
constexpr std::string_view kCom2 = "--com2";
constexpr std::string_view kSimulate = "--simulate";
constexpr std::string_view kTrace = "--trace";
constexpr std::string_view kSamples = "--samples";
constexpr std::string_view kHelp = "--help";
constexpr std::string_view kVersion = "--version";

// The default devices are spelled out here and not taken from kDefaultCom1 and kDefaultCom2, so a
// change there has to be made here too.
constexpr std::string_view kUsage =
    "Usage: km475 [--com1 DEVICE] [--com2 DEVICE] [--simulate MODEL] [--trace FILE]\n"
    "             [--samples FILE] [--help] [--version]\n"
    "Measures with a KM475-family serial power meter (KM481, KM483, KM487) on an 80x25\n"
    "terminal. The meter is searched for on port 1 and port 2 at 1200, 2400 and 9600 baud.\n"
    "On a terminal of 33+ rows (or 120+ columns) a chart of the run's watt readings is\n"
    "drawn under (or right of) the screen.\n"
    "\n"
    "  --com1 DEVICE     host serial device behind port 1 (default /dev/ttyS0)\n"
    "  --com2 DEVICE     host serial device behind port 2 (default /dev/ttyS1)\n"
    "  --simulate MODEL  the built-in simulated meter KM481, KM483 or KM487 on port 1 at\n"
    "                    2400 baud, in place of a device\n"
    "  --trace FILE      append a timestamped line to FILE for every text sent and received\n"
    "  --samples FILE    append every accepted reply of every run to FILE as a CSV row\n"
    "                    (time, elapsed_s, run, model, the readings, energy_Wh, overload)\n"
    "  --help            show this help and exit\n"
    "  --version         show the version and exit\n";

// Both views point into the argument and own no text.
struct Split {
  std::string_view name;
  // Empty and absent differ: "--trace=" gives an empty value, while "--trace" gives none and lets
  // the next argument serve.
  std::optional<std::string_view> inline_value;  // the part after "="
};

Split split_option(std::string_view argument) {
  const auto equals = argument.find('=');
  if (argument.starts_with("--") && equals != std::string_view::npos) {
    // Only the first "=" splits, so "--trace=a=b" gives the value "a=b".
    return {argument.substr(0, equals), argument.substr(equals + 1)};
  }
  return {argument, std::nullopt};
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

std::variant<CommandLine, CommandLineError> parse_command_line(
    std::span<const std::string_view> arguments) {
  CommandLine result;
  ProgramOptions& options = result.options;
  // The text in com1 can't tell whether the option was given, as the user may name the default
  // device.
  bool com1_given = false;
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const Split option = split_option(arguments[at]);
    const bool takes_value = option.name == kCom1 || option.name == kCom2 ||
                             option.name == kSimulate || option.name == kTrace ||
                             option.name == kSamples;
    if (!takes_value) {
      if (option.inline_value) {
        return CommandLineError{"option " + quoted(option.name) + " takes no value"};
      }
      // Returning here skips the remaining arguments and the clash check below, but an error
      // further left has already ended the pass.
      if (option.name == kHelp) return CommandLine{ProgramAction::kShowHelp, options};
      if (option.name == kVersion) return CommandLine{ProgramAction::kShowVersion, options};
      if (option.name.starts_with("-")) {
        return CommandLineError{"unknown option " + quoted(option.name)};
      }
      return CommandLineError{"unexpected argument " + quoted(option.name)};
    }

    std::string_view value;
    if (option.inline_value) {
      value = *option.inline_value;
    } else if (at + 1 < arguments.size()) {
      // Moves on to the value so that the loop does not read it as an option. It is taken as it
      // stands, dashes included: "--trace --help" names a file "--help".
      value = arguments[++at];
    } else {
      return CommandLineError{"option " + quoted(option.name) + " needs a value"};
    }
    if (value.empty()) {
      return CommandLineError{"option " + quoted(option.name) + " needs a value"};
    }

    if (option.name == kCom1) {
      options.com1 = value;
      com1_given = true;
    } else if (option.name == kCom2) {
      options.com2 = value;
    } else if (option.name == kTrace) {
      options.trace_file = std::string(value);
    } else if (option.name == kSamples) {
      options.samples_file = std::string(value);
    } else {
      options.simulate = sim::parse_model(value);
      if (!options.simulate) {
        return CommandLineError{"unknown meter model " + quoted(value) +
                                " (use KM481, KM483 or KM487)"};
      }
    }
  }
  // Checked after the loop so that the order of the two options makes no difference.
  if (com1_given && options.simulate) {
    return CommandLineError{
        "--simulate puts the simulated meter on port 1; it cannot be used "
        "with --com1"};
  }
  return result;
}

std::string usage_text() { return std::string(kUsage); }

// The literals are joined at compile time, so KM475_VERSION has to be a macro for a string
// literal.
std::string version_text() { return "km475 " KM475_VERSION "\n"; }

}  // namespace km475
