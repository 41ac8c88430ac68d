#include "meter/detection.h"

#include <cstddef>
#include <string_view>

#include "core/meter_line.h"
#include "core/report_error.h"
#include "core/texts.h"
#include "meter/exchange.h"
#include "serial/serial_driver.h"
#include "text/text_ops.h"

namespace km475 {
namespace {

constexpr int kFirstPort = 1;
constexpr int kLastPort = 2;
constexpr int kFirstBaudIndex = 1;
constexpr int kLastBaudIndex = static_cast<int>(BD.size());

constexpr std::string_view kStatusQuery = "?S";
constexpr std::string_view kAutoRanging = "R0\n";
constexpr std::string_view kFixedVoltageRange1 = "R1;V1\n";

// A status answer carrying a frequency comes from a model that measures it (KM483 or KM487).
constexpr std::string_view kFrequencyUnit = "Hz";
// With the voltage range fixed at range 1, the KM487 shows a mains voltage as "110.00" (first
// "." 4th) while the KM483's 30 V range overloads.
constexpr std::string_view kDecimalPoint = ".";
constexpr int kKm487DecimalPosition = 4;

void select_combination(Globals& g, int port, int baud_index) {
  g.COM = port;
  g.MBD = baud_index;
  g.BAUD = BD[static_cast<std::size_t>(baud_index - 1)];
}

void set_up_port(Context& ctx) {
  ctx.serial.SETUPCOM(ctx.g.COM, ctx.g.BAUD, kMeterParity, kMeterDataBits, kMeterStopBits);
  ctx.serial.INSTALLBUF();
}

int query_status(Context& ctx) {
  ctx.g.SEROUT = kStatusQuery;
  return RSIO(ctx);
}

// Sends a command that gets no answer and drops whatever the line brought meanwhile.
void send_command(Context& ctx, std::string_view command_line) {
  ctx.serial.COMSENDSTR(command_line);
  ctx.serial.FLUSHBUF();
}

// Tries every port and baud rate in turn, slower rates first, until one answers the status
// query or Esc is pressed; answers the last exchange result. COM, MBD and BAUD are left at the
// last combination tried. A combination that stayed silent has its receive interrupt removed
// before the next one is set up, so that only the port in the settings keeps one installed.
int search(Context& ctx) {
  for (int port = kFirstPort; port <= kLastPort; ++port) {
    for (int baud_index = kFirstBaudIndex; baud_index <= kLastBaudIndex; ++baud_index) {
      if (port != kFirstPort || baud_index != kFirstBaudIndex) ctx.serial.CLOSEBUF();
      select_combination(ctx.g, port, baud_index);
      set_up_port(ctx);
      const int status = query_status(ctx);
      if (status != kNoAnswer) return status;
    }
  }
  return kNoAnswer;
}

// Tells the two frequency-measuring models apart by a second status query with the voltage
// range fixed at range 1; ranging goes back to automatic unless the meter fell silent.
void decide_between_km483_and_km487(Context& ctx) {
  ctx.g.MODEL = kModelKm483;
  send_command(ctx, kFixedVoltageRange1);
  switch (query_status(ctx)) {
    case kAnswered:
      if (text::position(ctx.g.REC, kDecimalPoint) == kKm487DecimalPosition)
        ctx.g.MODEL = kModelKm487;
      send_command(ctx, kAutoRanging);
      return;
    case kCancelled:
      send_command(ctx, kAutoRanging);
      return;
    default:
      report_error(ctx, texts::kCommunicationError);
      return;
  }
}

}  // namespace

void CHBAUD(Context& ctx) {
  switch (search(ctx)) {
    case kCancelled:
      return;
    case kNoAnswer:
      report_error(ctx, texts::kCommunicationError);
      return;
    default:
      break;
  }
  if (text::position(ctx.g.REC, kFrequencyUnit) == 0) {
    ctx.g.MODEL = kModelKm481;
    send_command(ctx, kAutoRanging);
    return;
  }
  decide_between_km483_and_km487(ctx);
}

}  // namespace km475
