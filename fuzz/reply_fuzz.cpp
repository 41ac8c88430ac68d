// Fuzz target: arbitrary reply texts (any bytes, up to the receive buffer's 1024) through what
// a measurement run does with REC: the acceptance test and the reply parser for every model,
// and, for a parsed reply, the accounting step of a saving run (watt reading, energy, watt-hour
// text, schedule and record line) over a few passes in virtual time.
//
// Besides the sanitizers' own findings it stops on: a reading cut from outside the reply or
// wider than its window, an unknown message, a watt figure the window cannot hold, a watt-hour
// text not 11 bytes wide, and a due record that was not written as one line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "console/memory_screen.h"
#include "console/message_lines.h"
#include "core/globals.h"
#include "core/texts.h"
#include "run/accounting.h"
#include "run/energy.h"
#include "run/recording_storage.h"
#include "run/reply_parser.h"
#include "run/report_file.h"
#include "run/run_screen.h"
#include "testing/virtual_time.h"

namespace {

constexpr std::size_t kReceiveBufferSize = 1024;
constexpr int kModels[] = {km475::kModelKm481, km475::kModelKm483, km475::kModelKm487};
constexpr std::size_t kLetterReadingWidth = 6;  // model 1 voltage and current
constexpr std::size_t kLineReadingWidth = 6;    // other models' voltage and current
constexpr std::size_t kUnitReadingWidth = 8;    // readings in front of a two-letter unit
constexpr std::size_t kWatthoursWidth = 11;
// A watt window is five bytes, so at most 99999 (kilowatts: times 1000) in magnitude.
constexpr double kLargestWatt = 99999.0 * 1000.0;
constexpr int kPasses = 3;
constexpr double kSecondsPerPass = 1.5;  // longer than the logging interval: every pass logs
constexpr std::string_view kLineEnd = "\r\n";

void require(bool holds) {
  if (!holds) std::abort();
}

bool holds(std::string_view text, std::string_view token) {
  return text.find(token) != std::string_view::npos;
}

// Every wait times out at once: the accounting step never waits unless a message is shown.
class SilentKeyboard final : public km475::Keyboard {
 protected:
  int read(std::optional<double> /*timeout_seconds*/) override { return km475::key::kNone; }
};

// A reading set from the reply must be a piece of it no wider than its window.
void require_inside(std::string_view rec, const std::optional<std::string>& reading,
                    std::size_t width) {
  if (!reading) return;
  require(reading->size() <= width);
  require(holds(rec, *reading));
}

km475::ParsedReply checked_parse(std::string_view rec, int model) {
  const bool accepted = km475::reply_accepted(rec, model);
  require(accepted == (km475::is_km481(model) ? holds(rec, "PF\n") : holds(rec, "Hz")));
  const km475::ParsedReply reply = km475::parse_reply(rec, model);
  require(reply.error.empty() || reply.error == km475::texts::kModelSettingError ||
          reply.error == km475::texts::kDataReadingError);
  const std::size_t voltage_width =
      km475::is_km481(model) ? kLetterReadingWidth : kLineReadingWidth;
  require_inside(rec, reply.VOLT, voltage_width);
  require_inside(rec, reply.CURR, voltage_width);
  require_inside(rec, reply.FUNC1, kUnitReadingWidth);
  require_inside(rec, reply.PF, kUnitReadingWidth);
  require_inside(rec, reply.VA, kUnitReadingWidth);
  require_inside(rec, reply.VAR, kUnitReadingWidth);
  require_inside(rec, reply.FREQ, kUnitReadingWidth);
  if (km475::is_km481(model)) require(!reply.VA && !reply.VAR && !reply.FREQ);
  if (reply.ok()) require(reply.FUNC1 && reply.PF);
  return reply;
}

void check_watt_reading(std::string_view rec) {
  const std::optional<double> watt = km475::watt_reading(rec);
  require(watt.has_value() == holds(rec, "WT\n"));
  if (watt) require(std::isfinite(*watt) && std::fabs(*watt) <= kLargestWatt);
}

// A saving run of the model whose meter answers rec at every pass.
void run_passes(std::string_view rec, int model) {
  km475::Globals g;
  g.MODEL = model;
  g.SAVEF = km475::kSavingOn;
  km475::MemoryScreen screen;
  SilentKeyboard keyboard;
  km475::testing::VirtualTime time;
  km475::MessageLines messages(screen, keyboard);
  km475::RecordingStorage storage;
  km475::ReportFile report(storage, messages, time, g);
  require(report.create());
  km475::Accounting accounting(screen, time, report, g);
  km475::Readings readings;
  g.TCNT_VAL = kPasses + 1;

  for (int pass = 1; pass <= kPasses; ++pass) {
    time.run_until(time.monotonic() + kSecondsPerPass);
    if (!km475::reply_accepted(rec, model)) return;
    const km475::ParsedReply reply = checked_parse(rec, model);
    km475::run_screen::take_readings(screen, reply, readings);
    if (!reply.ok()) return;
    const std::size_t pieces_before = storage.pieces.size();
    require(!accounting.account(rec, readings));
    require(accounting.WATTHS().size() == kWatthoursWidth);
    require(accounting.TCOUNT() == pass);
    require(storage.pieces.size() > pieces_before);
    const std::string& record = storage.pieces.back();
    require(record.size() >= kLineEnd.size() &&
            record.compare(record.size() - kLineEnd.size(), kLineEnd.size(), kLineEnd) == 0);
    require(holds(record, accounting.WATTHS()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kReceiveBufferSize) return 0;
  const std::string rec(reinterpret_cast<const char*>(data), size);
  check_watt_reading(rec);
  for (const int model : kModels) {
    checked_parse(rec, model);
    run_passes(rec, model);
  }
  return 0;
}
