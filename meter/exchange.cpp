#include "meter/exchange.h"

#include <string>

#include "console/keys.h"
#include "serial/serial_driver.h"
#include "text/text_ops.h"

namespace km475 {
namespace {

constexpr int kAttempts = 2;
constexpr int kPollsPerAttempt = 15;
constexpr double kPollSeconds = 0.1;
constexpr char kLineFeed = '\n';

// One attempt's polls after the command went out: Esc cancels; otherwise the whole receive
// buffer is copied into REC and a line feed anywhere in it completes the answer.
int poll_for_answer(Context& ctx) {
  for (int poll = 0; poll < kPollsPerAttempt; ++poll) {
    if (ctx.keyboard.poll_key(kPollSeconds) == key::kEsc) return kCancelled;
    ctx.g.REC = ctx.serial.COMRECSTR(false);
    if (ctx.g.REC.find(kLineFeed) != std::string::npos) return kAnswered;
  }
  return kNoAnswer;
}

}  // namespace

int RSIO(Context& ctx) {
  ctx.g.SEROUT = text::trim(ctx.g.SEROUT);
  int status = kNoAnswer;
  ctx.serial.FLUSHBUF();
  for (int attempt = 0; attempt < kAttempts && status == kNoAnswer; ++attempt) {
    ctx.serial.COMSENDSTR(ctx.g.SEROUT + kLineFeed);
    // Whatever arrived before or during the send (a late answer to an earlier command) is
    // dropped; the answer to this command starts after this point.
    ctx.serial.FLUSHBUF();
    status = poll_for_answer(ctx);
  }
  return status;
}

}  // namespace km475
