/*
 * Turns the arguments into either a filled MeterCommandLine or the first error met, in one pass
 * from left to right. Each argument is split into a name and a value, the name is checked before a
 * value is sought, and the value is checked before it is stored. A missing model is reported only
 * after the pass, so a fault in another option comes first.
 */
#include "sim/meter_command_line.h"

#include <array>
#include <charconv>

namespace km475::sim {

namespace {

constexpr std::string_view kModelOption = "--model";
constexpr std::string_view kBaudOption = "--baud";
constexpr std::string_view kLinkOption = "--link";
constexpr std::string_view kLogOption = "--log";
constexpr std::string_view kHelpOption = "--help";
constexpr std::array<int, 3> kRates = {1200, 2400, 9600};

std::optional<int> parse_rate(std::string_view text) {
  int rate = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rate);
  // from_chars stops at the first character that is not part of the number: "96x" yields 96 with
  // end at the "x", so only the end check refuses it.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  for (const int known : kRates) {
    if (known == rate) return rate;
  }
  return std::nullopt;
}

}  // namespace

std::variant<MeterCommandLine, MeterCommandLineError> parse_meter_command_line(
    std::span<const std::string_view> arguments) {
  MeterCommandLine result;
  // The result's model has a default, so this flag alone tells whether --model was given.
  bool model_given = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // Seen only when its turn comes: in "--bogus --help" the unknown option fails first, and in
    // "--link --help" the second word is taken as the link's path.
    if (argument == kHelpOption) {
      result.show_help = true;
      return result;
    }
    const auto equals = argument.find('=');
    // Without "=" the position is npos and the name is the whole argument. Only the first "="
    // splits, so "--link=/tmp/a=b" keeps "/tmp/a=b" as its value.
    const std::string_view name = argument.substr(0, equals);
    if (name != kModelOption && name != kBaudOption && name != kLinkOption && name != kLogOption) {
      return MeterCommandLineError{"unknown option " + std::string(argument)};
    }
    std::string_view value;
    if (equals != std::string_view::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      // Advancing i consumes the value, so the loop does not read it again as an option.
      value = arguments[++i];
    } else {
      return MeterCommandLineError{std::string(name) + " needs a value"};
    }
    if (value.empty()) return MeterCommandLineError{std::string(name) + " needs a value"};
    if (name == kModelOption) {
      const auto model = parse_model(value);
      if (!model)
        return MeterCommandLineError{"unknown model " + std::string(value) +
                                     " (KM481, KM483 or KM487)"};
      result.model = *model;
      model_given = true;
    } else if (name == kBaudOption) {
      const auto rate = parse_rate(value);
      if (!rate)
        return MeterCommandLineError{"unsupported rate " + std::string(value) +
                                     " (1200, 2400 or 9600)"};
      result.baud = *rate;
    } else if (name == kLinkOption) {
      result.link = std::string(value);
    } else {
      result.log = std::string(value);
    }
  }
  if (!model_given) return MeterCommandLineError{"--model is required"};
  return result;
}

std::string meter_usage_text() {
  return "usage: km475-meter --model MODEL [--baud RATE] [--link PATH] [--log FILE]\n"
         "  --model MODEL  the meter to play: KM481, KM483 or KM487\n"
         "  --baud RATE    its line speed: 1200, 2400 (default) or 9600; always 8N1\n"
         "  --link PATH    a symbolic link to the device, removed at the end\n"
         "  --log FILE     append every line heard, with the speed it came at\n"
         "  --help         this text\n"
         "Prints the device path and serves until SIGINT or SIGTERM.\n";
}

}  // namespace km475::sim
