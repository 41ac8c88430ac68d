#include "run/measurement_run.h"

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
#include "run/run_samples.h"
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
  RunSamples& samples;
};

// One accepted reply: shown and parsed, then accounted, handed on as a sample and told to the
// run's observer. kStop after a parse error (its message shown; no sample) or when the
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
  run.samples.take(reply, run.accounting.WATTHS());
  ctx.run_observer.reply_accounted(
      {run.accounting.elapsed(), run.accounting.WATT(), run.accounting.WATTH()});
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
      run.samples.polled();
      ctx.g.REC = ctx.serial.COMRECSTR(false);
      run_screen::show_testing(ctx.screen);
      if (reply_accepted(ctx.g.REC, ctx.g.MODEL)) return take_reply(ctx, run);
    }
  }
  report_error(ctx, texts::kCommunicationError);
  return PassEnd::kStop;
}

// Every end after the port set-up: the samples ended (their last rows put on disk at once), the
// closing command to the meter, the port released, a samples failure of the run told, the screen
// cleared and the report closed.
void shut_down(Context& ctx, ReportFile& report, bool saving, RunSamples& samples) {
  const bool samples_kept = samples.ended();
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
  RunSamples samples(ctx.samples, ctx.clock, g.MODEL);
  ctx.screen.set_cursor_visible(false);
  ctx.run_observer.run_began();

  RunState run{{}, accounting, samples};
  while (run_pass(ctx, run) == PassEnd::kNextPass) {
  }
  ctx.run_observer.run_ended();
  shut_down(ctx, report, saving, samples);
}

}  // namespace km475
