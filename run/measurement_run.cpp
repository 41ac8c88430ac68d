#include "run/measurement_run.h"

#include "console/keys.h"
#include "core/meter_line.h"
#include "core/report_error.h"
#include "core/screen_layout.h"
#include "core/texts.h"
#include "run/accounting.h"
#include "run/command_builder.h"
#include "run/reply_parser.h"
#include "run/report_file.h"
#include "run/run_screen.h"
#include "serial/serial_driver.h"

namespace km475 {
namespace {

constexpr int kSendsPerPass = 3;
constexpr int kPollsPerSend = 15;  // MAX_LOOP
constexpr double kPollSeconds = 0.1;
constexpr double kShutdownWaitSeconds = 1.0;
constexpr std::string_view kLineFeed = "\n";

enum class PassEnd { kNextPass, kStop };

// One accepted reply: shown and parsed, then accounted. kStop after a parse error (its message
// shown) or when the accounting ends the run.
PassEnd take_reply(Context& ctx, Readings& readings, Accounting& accounting) {
  run_screen::show_ok(ctx.screen);
  const ParsedReply reply = parse_reply(ctx.g.REC, ctx.g.MODEL);
  run_screen::take_readings(ctx.screen, reply, readings);
  if (!reply.ok()) {
    report_error(ctx, reply.error);
    return PassEnd::kStop;
  }
  if (accounting.account(ctx.g.REC, readings)) return PassEnd::kStop;
  ctx.serial.FLUSHBUF();
  return PassEnd::kNextPass;
}

// Sends the command up to three times, polling 15 times 0.1 s after each send, until a reply is
// accepted. Esc in any poll, before the buffer is looked at, stops the run; three unanswered
// sends stop it with the communication error.
PassEnd run_pass(Context& ctx, Readings& readings, Accounting& accounting) {
  const std::string command = ctx.g.SEROUT + std::string(kLineFeed);
  for (int sends = 0; sends < kSendsPerPass; ++sends) {
    ctx.serial.COMSENDSTR(command);
    ctx.serial.FLUSHBUF();
    for (int poll = 0; poll < kPollsPerSend; ++poll) {
      layout::show_date_time(ctx.screen, ctx.clock);
      if (ctx.keyboard.poll_key(kPollSeconds) == key::kEsc) return PassEnd::kStop;
      ctx.g.REC = ctx.serial.COMRECSTR(false);
      run_screen::show_testing(ctx.screen);
      if (reply_accepted(ctx.g.REC, ctx.g.MODEL)) return take_reply(ctx, readings, accounting);
    }
  }
  report_error(ctx, texts::kCommunicationError);
  return PassEnd::kStop;
}

// Every end after the port set-up: the closing command to the meter, the port released, the
// screen cleared and the report closed.
void shut_down(Context& ctx, ReportFile& report, bool saving) {
  ctx.keyboard.poll_key(kShutdownWaitSeconds);
  ctx.serial.COMSENDSTR(closing_command(ctx.g) + std::string(kLineFeed));
  ctx.serial.FLUSHBUF();
  ctx.keyboard.poll_key(kShutdownWaitSeconds);
  ctx.serial.CLOSEBUF();
  ctx.screen.set_cursor_visible(true);
  ctx.screen.clear_all();
  if (saving) report.close();
}

}  // namespace

void KM475232(Context& ctx) {
  Globals& g = ctx.g;
  ReportFile report(ctx.storage, ctx.messages, ctx.clock, g);
  g.SEROUT = build_command(g);
  const bool saving = saving_on(g);
  if (saving && !report.create()) return;

  ctx.serial.SETUPCOM(g.COM, g.BAUD, kMeterParity, kMeterDataBits, kMeterStopBits);
  ctx.serial.INSTALLBUF();
  ctx.serial.CLOSEBUF();
  ctx.serial.INSTALLBUF();
  Accounting accounting(ctx.screen, ctx.clock, report, g);
  ctx.screen.set_cursor_visible(false);

  Readings readings;  // empty until a reply sets them
  while (run_pass(ctx, readings, accounting) == PassEnd::kNextPass) {
  }
  shut_down(ctx, report, saving);
}

}  // namespace km475
