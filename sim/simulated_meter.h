#pragma once
// A power meter of the KM475 family in software: a pure state machine with no threads and no I/O.
//
// The meter listens at its own speed in 8N1. Bytes heard at any other speed or format are
// garbage to it: they are logged but never answered. A command line is the bytes up to a line
// feed; carriage returns are dropped; commands are separated by ";" (or blanks). Known
// commands:
//   R0        automatic ranging            R1       fixed ranges (those set by V n and A n)
//   V n, A n  fixed voltage / current range n (1..3, the model's range tables)
//   F n       function shown in the "?S" line (1 WATT, 2 PF, 3 VA, 4 VAR; not on the KM481)
//   LOC       back to local control: automatic ranging
//   ?W ?VA ?VR ?P ?S   queries (?VA ?VR ?P not on the KM481)
// Anything else is ignored. Every query of a line is answered in command order, one reply line
// each ended by a line feed, after the processing delay and paced at ten bit times per byte.
// A line that arrives while an answer is still going out is answered after it.
//
// Reply layout (positions 1-based):
//   ?W    5-character right-aligned number, " " or "K", "WT"      "271.4 WT"  "12.35KWT"
//   ?VA   6 characters, "VA";  ?VR 6 characters, "VR";  ?P 6 characters, "PF"
//   ?S    KM481: voltage (5) "V" current (5) "A" power factor (6) "PF" "110.0V 2.40A 0.950PF"
//         KM483/KM487: voltage 1-6, current 7-12, the selected function's reading 13-20,
//         frequency 21-26, "Hz" at 27                      "110.00  2.50  261.25 60.00Hz"
// A reading beyond a fixed range shows the overload text "OL" right-aligned in its field, with
// no decimal point; readings derived from an overloaded voltage or current overload too.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pc/serial_line.h"
#include "sim/mains_load.h"
#include "sim/meter_model.h"

namespace km475::sim {

// One byte of a reply and the moment (seconds, the caller's clock) its stop bit ends.
struct TimedByte {
  double at;
  std::uint8_t byte;
};

// The mains load the meter measures: it varies slowly and deterministically around these
// figures, the same way for the same seed.
struct MeterLoad {
  double volts = 110.0;
  double hertz = 60.0;
  double amps = 2.5;
  double power_factor = 0.95;  // lagging; reactive power is positive
};

// Faults a test can ask for. They apply to every answered line from the one numbered
// faults_from (0: the first answer) onward.
struct MeterFaults {
  std::optional<int> silent_after{};  // answers this many lines, then hears nothing any more
  std::string missing_token{};        // "WT", "PF", "VA" or "VR": blanked out of every reply
  bool carriage_return = false;       // each reply line ends "\r\n"
  int cut_short = 0;                  // the last cut_short bytes of an answer are never sent
  int faults_from = 0;
};

struct MeterOptions {
  MeterModel model = MeterModel::kKM481;
  int baud = 2400;  // the meter's own speed; its format is always 8N1
  std::uint32_t seed = 1;
  double processing_delay = 0.05;  // seconds from the line feed to the first reply byte
  MeterLoad load{};
  MeterFaults faults{};
};

// What the meter measures at a moment, before it is formatted.
struct Reading {
  double volts;
  double amps;
  double watts;
  double volt_amps;
  double vars;
  double power_factor;
  double hertz;
};

// One command line as the meter heard it, with the line settings it came in at.
struct HeardLine {
  double at;  // moment of the line feed (or of the last byte, for a broken line)
  LineSettings line;
  std::string text;  // the bytes before the line feed, carriage returns included
  bool understood;   // heard at the meter's own speed and format
};

// The line settings of a meter at `baud`: it always speaks 8N1.
LineSettings meter_line(int baud);

class SimulatedMeter {
 public:
  using Options = MeterOptions;

  explicit SimulatedMeter(Options options);

  // One byte heard on the line at moment t with the line's settings. When it completes a
  // command line that the meter understands, returns the reply bytes with the moments they
  // arrive; otherwise nothing.
  std::vector<TimedByte> hear(std::uint8_t byte, const LineSettings& line, double t);

  // The load at moment t, as the meter would measure it.
  Reading reading_at(double t) const;
  // The reply lines (each with its line feed) that one command line would get at moment t,
  // faults left out; does not change the meter's state.
  std::string answer_text(const std::string& command_line, double t) const;

  MeterModel model() const { return options_.model; }
  LineSettings line_settings() const;
  const std::vector<HeardLine>& lines_heard() const { return heard_; }
  // Hands over the lines heard so far and forgets them (a long-running meter keeps no history).
  std::vector<HeardLine> take_lines_heard();
  int answers_sent() const { return answers_; }
  bool auto_ranging() const { return state_.auto_ranging; }
  int voltage_range() const { return state_.voltage_range; }
  int current_range() const { return state_.current_range; }
  int function() const { return state_.function; }

 private:
  // The settings the commands change.
  struct State {
    bool auto_ranging = true;
    int voltage_range = 3;  // 1..3, used while ranging is fixed
    int current_range = 3;
    int function = 1;  // 1 WATT, 2 PF, 3 VA, 4 VAR
  };

  std::vector<TimedByte> complete_line(const LineSettings& line, double t);
  std::string execute(const std::string& command_line, State& state, double t) const;
  std::string apply_faults(std::string reply) const;
  std::vector<TimedByte> pace(const std::string& reply, double t);

  Options options_;
  MainsLoad load_;
  State state_;
  std::string partial_;        // bytes of the line being heard
  LineSettings partial_line_;  // the settings they came in at
  double partial_at_ = 0.0;
  std::vector<HeardLine> heard_;
  int answers_ = 0;          // answered lines so far
  double busy_until_ = 0.0;  // the moment the last reply byte goes out
};

}  // namespace km475::sim
