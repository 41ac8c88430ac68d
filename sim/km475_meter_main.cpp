// km475-meter: the simulated meter on a new pseudo-terminal, until SIGINT or SIGTERM.
#include <signal.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sim/device_link.h"
#include "sim/meter_command_line.h"
#include "sim/meter_log.h"
#include "sim/pty_meter_server.h"

namespace {

using namespace km475::sim;

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr std::string_view kProgram = "km475-meter: ";

sigset_t stop_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

// Waits for a stop signal, waking once a second to see whether the server has failed.
void wait_for_stop(const sigset_t& signals, const PtyMeterServer& server) {
  const timespec period{1, 0};
  while (!server.failed()) {
    // sigtimedwait returns the signal number, or -1 when the second runs out or the wait is
    // interrupted; after -1 the loop checks the server again.
    if (sigtimedwait(&signals, nullptr, &period) > 0) return;
  }
}

int serve(const MeterCommandLine& line) {
  // Blocked before the server's thread starts, so only sigtimedwait below receives them.
  const sigset_t signals = stop_signals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  // Declared before the server because the server's callback refers to it: locals are destroyed in
  // reverse order, so the log outlives the server on every return path.
  std::unique_ptr<MeterLog> log;
  if (line.log) {
    std::string problem;
    log = MeterLog::open(*line.log, &problem);
    if (!log) {
      std::cerr << kProgram << problem << "\n";
      return kExitFailure;
    }
  }
  MeterOptions options;
  options.model = line.model;
  options.baud = line.baud;
  // Without --log the pointer is null and heard lines are dropped here. A failed write is reported
  // but does not end the serving.
  PtyMeterServer server(options, [&log](const HeardLine& heard) {
    if (log && !log->record(heard)) std::cerr << kProgram << "cannot write the log\n";
  });
  if (!server.start()) {
    std::cerr << kProgram << server.error() << "\n";
    return kExitFailure;
  }
  // The link is made only after a successful start, so a failed start leaves an existing link
  // untouched.
  if (line.link) {
    std::string problem;
    if (!make_device_link(*line.link, server.slave_path(), &problem)) {
      std::cerr << kProgram << problem << "\n";
      return kExitFailure;
    }
  }
  // std::endl flushes, so a script reading through a pipe gets the path at once, and by then the
  // link already exists.
  std::cout << server.slave_path() << std::endl;
  wait_for_stop(signals, server);
  // Read once before stop(), so the message and the exit code rest on the same answer.
  const bool failed = server.failed();
  if (failed) std::cerr << kProgram << server.error() << "\n";
  server.stop();
  if (line.link) remove_device_link(*line.link, server.slave_path());
  return failed ? kExitFailure : kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const auto parsed = parse_meter_command_line(arguments);
  if (const auto* error = std::get_if<MeterCommandLineError>(&parsed)) {
    // A bad command line sends the usage text to stderr with status 2, while --help sends it to
    // stdout with status 0.
    std::cerr << kProgram << error->message << "\n" << meter_usage_text();
    return kExitUsage;
  }
  const auto& line = std::get<MeterCommandLine>(parsed);
  if (line.show_help) {
    std::cout << meter_usage_text();
    return kExitOk;
  }
  return serve(line);
}
