#include "run/measurement_run.h"

#include <optional>
#include <string>

#include "console/keys.h"
#include "core/meter_line.h"
#include "core/report_error.h"
#include "core/run_observer.h"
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

// What a pass works with besides the context.
struct RunState {
  Readings readings;  // empty until a reply sets them
  Accounting& accounting;
};

std::string_view text_of(const std::optional<std::string>& reading) {
  return reading ? std::string_view(*reading) : std::string_view();
}

// What the observer hears of an accepted reply just accounted: this reply's own texts (none
// where it set nothing) beside the accounting's figures.
AccountedReply accounted_reply(const ParsedReply& reply, const Accounting& accounting, int model) {
  AccountedReply accounted;
  accounted.elapsed = accounting.elapsed();
  accounted.model = model;
  accounted.texts = {text_of(reply.VOLT), text_of(reply.CURR), text_of(reply.FUNC1),
                     text_of(reply.PF),   text_of(reply.VA),   text_of(reply.VAR),
                     text_of(reply.FREQ)};
  accounted.watt = accounting.WATT();
  accounted.watthours = accounting.WATTH();
  accounted.watthours_text = accounting.WATTHS();
  return accounted;
}

// One accepted reply: shown and parsed, then accounted and told to the run's observer. kStop
// after a parse error (its message shown; the observer hears nothing of it) or when the
// accounting ends the run.
PassEnd take_reply(Context& ctx, RunState& run) {
  run_screen::show_ok(ctx.screen);
  const ParsedReply reply = parse_reply(ctx.g.REC, ctx.g.MODEL);
  run_screen::take_readings(ctx.screen, reply, run.readings);
  if (!reply.ok()) {
    report_error(ctx, reply.error);
    return PassEnd::kStop;
  }
  const bool last = run.accounting.account(ctx.g.REC, run.readings);
  ctx.run_observer.reply_accounted(accounted_reply(reply, run.accounting, ctx.g.MODEL));
  if (last) return PassEnd::kStop;
  ctx.serial.FLUSHBUF();
  return PassEnd::kNextPass;
}

// Sends the command up to three times, polling 15 times 0.1 s after each send, until a reply is
// accepted. Esc in any poll, before the buffer is looked at, stops the run; three unanswered
// sends stop it with the communication error.
PassEnd run_pass(Context& ctx, RunState& run) {
  const std::string command = ctx.g.SEROUT + std::string(kLineFeed);
  for (int sends = 0; sends < kSendsPerPass; ++sends) {
    ctx.serial.COMSENDSTR(command);
    ctx.serial.FLUSHBUF();
    for (int poll = 0; poll < kPollsPerSend; ++poll) {
      layout::show_date_time(ctx.screen, ctx.clock);
      if (ctx.keyboard.poll_key(kPollSeconds) == key::kEsc) return PassEnd::kStop;
      ctx.run_observer.polled(run.accounting.since_start());
      ctx.g.REC = ctx.serial.COMRECSTR(false);
      run_screen::show_testing(ctx.screen);
      if (reply_accepted(ctx.g.REC, ctx.g.MODEL)) return take_reply(ctx, run);
    }
  }
  report_error(ctx, texts::kCommunicationError);
  return PassEnd::kStop;
}

// Every end after the port set-up: the observer told (the samples file puts its last rows on disk
// at once), the closing command to the meter, the port released, samples of the run that could
// not be kept told, the screen cleared and the report closed.
void shut_down(Context& ctx, ReportFile& report, bool saving) {
  const bool samples_kept = ctx.run_observer.run_ended();
  ctx.keyboard.poll_key(kShutdownWaitSeconds);
  ctx.serial.COMSENDSTR(closing_command(ctx.g) + std::string(kLineFeed));
  ctx.serial.FLUSHBUF();
  ctx.keyboard.poll_key(kShutdownWaitSeconds);
  ctx.serial.CLOSEBUF();
  if (!samples_kept) report_error(ctx, texts::kSamplesWriteError);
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
  ctx.run_observer.run_began();

  RunState run{{}, accounting};
  while (run_pass(ctx, run) == PassEnd::kNextPass) {
  }
  shut_down(ctx, report, saving);
}

}  // namespace km475
