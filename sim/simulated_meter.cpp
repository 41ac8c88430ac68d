/*
 * Receives bytes one at a time and returns reply bytes with their arrival times, taking time only
 * from the caller's t. hear() gathers bytes in partial_ until a line feed. complete_line() then
 * logs the line, decides whether it gets an answer, and passes it through execute(),
 * apply_faults() and pace() in that order. execute() is const and works on a State passed in, so
 * answer_text() can run the same commands on a copy. answers_ and busy_until_ carry over between
 * lines: the first decides when faults begin, the second keeps replies from overlapping.
 */
#include "sim/simulated_meter.h"

#include <algorithm>

#include "sim/reply_lines.h"

namespace km475::sim {

namespace {

constexpr std::uint8_t kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
// A set of characters, each a separator on its own, since it is passed to find_first_of.
constexpr std::string_view kSeparators = "; ";
constexpr std::size_t kMaxLineLength = 256;  // a longer line is garbage and is thrown away
constexpr double kBitsPerByte = 10.0;        // start bit, 8 data bits, stop bit
constexpr char kParity = 'N';
constexpr int kDataBits = 8;
constexpr int kStopBits = 1;
constexpr int kRangeCount = 3;
constexpr int kFunctionCount = 4;

constexpr std::string_view kAutoRanging = "R0";
constexpr std::string_view kFixedRanging = "R1";
constexpr std::string_view kLocal = "LOC";
constexpr std::string_view kWattQuery = "?W";
constexpr std::string_view kVoltAmpQuery = "?VA";
constexpr std::string_view kVarQuery = "?VR";
constexpr std::string_view kPowerFactorQuery = "?P";
constexpr std::string_view kStatusQuery = "?S";
constexpr char kVoltageRange = 'V';
constexpr char kCurrentRange = 'A';
constexpr char kFunction = 'F';

// The number n of a command "<letter>n" with n in 1..limit, or 0.
int numbered(std::string_view command, char letter, int limit) {
  // The exact length check makes "V" and "V12" give 0, just as "V7" does with limit 3.
  if (command.size() != 2 || command[0] != letter) return 0;
  const int n = command[1] - '0';
  return n >= 1 && n <= limit ? n : 0;
}

// The views point into the caller's text, which must outlive them. Empty pieces are dropped: "?W;"
// yields "?W", then an empty piece at 3, and start = 4 ends the loop.
std::vector<std::string_view> split_commands(std::string_view line) {
  std::vector<std::string_view> commands;
  std::size_t start = 0;
  while (start <= line.size()) {
    const auto end = std::min(line.find_first_of(kSeparators, start), line.size());
    if (end > start) commands.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return commands;
}

void blank_out(std::string& text, std::string_view token) {
  // An empty token would match at every position without advancing, so the loop would never end.
  if (token.empty()) return;
  for (auto at = text.find(token); at != std::string::npos;
       at = text.find(token, at + token.size())) {
    // Same-length blanks keep the other fields in their columns.
    text.replace(at, token.size(), token.size(), ' ');
  }
}

}  // namespace

// load_ reads options_, not the moved-from parameter, so options_ must stay declared before load_.
SimulatedMeter::SimulatedMeter(Options options)
    : options_(std::move(options)), load_(options_.load, options_.seed) {}

LineSettings meter_line(int baud) { return {baud, kParity, kDataBits, kStopBits}; }

LineSettings SimulatedMeter::line_settings() const { return meter_line(options_.baud); }

std::vector<HeardLine> SimulatedMeter::take_lines_heard() {
  std::vector<HeardLine> lines;
  lines.swap(heard_);
  return lines;
}

Reading SimulatedMeter::reading_at(double t) const { return load_.at(t); }

std::string SimulatedMeter::answer_text(const std::string& command_line, double t) const {
  // Range commands in the line still affect its later queries, but only in the copy. Carriage
  // returns are stripped in complete_line(), not here.
  State scratch = state_;
  return execute(command_line, scratch, t);
}

std::vector<TimedByte> SimulatedMeter::hear(std::uint8_t byte, const LineSettings& line, double t) {
  // Must run before the two assignments below, because the log entry needs the old settings and
  // time.
  if (!partial_.empty() && line != partial_line_) {
    // The speed or format changed in the middle of a line: what came before is garbage.
    heard_.push_back({partial_at_, partial_line_, partial_, false});
    partial_.clear();
  }
  partial_line_ = line;
  partial_at_ = t;
  if (byte == kLineFeed) return complete_line(line, t);
  partial_.push_back(static_cast<char>(byte));
  if (partial_.size() >= kMaxLineLength) {
    heard_.push_back({t, line, partial_, false});
    partial_.clear();
  }
  return {};
}

std::vector<TimedByte> SimulatedMeter::complete_line(const LineSettings& line, double t) {
  const bool understood = line == line_settings();
  heard_.push_back({t, line, partial_, understood});
  std::string command_line;
  command_line.swap(partial_);
  const auto& faults = options_.faults;
  // A silenced line is logged but not executed, so its setting commands have no effect either.
  if (!understood || (faults.silent_after && answers_ >= *faults.silent_after)) return {};
  std::erase(command_line, kCarriageReturn);
  std::string reply = execute(command_line, state_, t);
  if (reply.empty()) return {};
  // answers_ still excludes this reply, so it is the reply's zero-based number: faults_from = 1
  // spares the first.
  if (answers_ >= faults.faults_from) reply = apply_faults(std::move(reply));
  ++answers_;
  return pace(reply, t);
}

std::string SimulatedMeter::execute(const std::string& command_line, State& state, double t) const {
  // One reading serves the whole line, so its answers agree with each other.
  const Reading reading = load_.at(t);
  const bool full_set = options_.model != MeterModel::kKM481;  // the KM481 has no VA, VAR or F n
  std::string reply;
  const auto answer = [&](std::string line) { reply += line + static_cast<char>(kLineFeed); };
  for (const auto command : split_commands(command_line)) {
    // Rebuilt for each command so that in "R1;V1;?S" the query sees the new range.
    const MeterSetup setup{options_.model, state.auto_ranging, state.voltage_range,
                           state.current_range, state.function};
    if (command == kAutoRanging || command == kLocal) {
      state.auto_ranging = true;
    } else if (command == kFixedRanging) {
      state.auto_ranging = false;
    } else if (const int v = numbered(command, kVoltageRange, kRangeCount)) {
      // Stored even under automatic ranging, which stays on until R1.
      state.voltage_range = v;
    } else if (const int a = numbered(command, kCurrentRange, kRangeCount)) {
      state.current_range = a;
    } else if (const int f = numbered(command, kFunction, kFunctionCount); f && full_set) {
      state.function = f;
    } else if (command == kWattQuery) {
      answer(watt_line(reading, setup));
    } else if (command == kStatusQuery) {
      answer(status_line(reading, setup));
    } else if (command == kVoltAmpQuery && full_set) {
      answer(volt_amp_line(reading, setup));
    } else if (command == kVarQuery && full_set) {
      answer(var_line(reading, setup));
    } else if (command == kPowerFactorQuery && full_set) {
      answer(power_factor_line(reading, setup));
    }
  }
  return reply;
}

std::string SimulatedMeter::apply_faults(std::string reply) const {
  const auto& faults = options_.faults;
  blank_out(reply, faults.missing_token);
  if (faults.carriage_return) {
    std::string with_returns;
    for (const char c : reply) {
      if (c == static_cast<char>(kLineFeed)) with_returns += kCarriageReturn;
      with_returns += c;
    }
    reply.swap(with_returns);
  }
  // A negative count would become huge as a size_t. The cut comes last, so added carriage returns
  // count: 3 bytes off "WT\r\n" leave "W".
  const auto cut = static_cast<std::size_t>(std::max(faults.cut_short, 0));
  reply.resize(reply.size() > cut ? reply.size() - cut : 0);
  return reply;
}

std::vector<TimedByte> SimulatedMeter::pace(const std::string& reply, double t) {
  const double byte_time = kBitsPerByte / static_cast<double>(options_.baud);
  // At 2400 baud a 9-byte reply to a line at 100.00 with 0.05 delay ends at 100.0875; a line at
  // 100.01 would be ready at 100.06 but waits until then.
  double at = std::max(t + options_.processing_delay, busy_until_);
  std::vector<TimedByte> bytes;
  bytes.reserve(reply.size());
  for (const char c : reply) {
    at += byte_time;
    bytes.push_back({at, static_cast<std::uint8_t>(c)});
  }
  if (!bytes.empty()) busy_until_ = at;
  return bytes;
}

}  // namespace km475::sim
