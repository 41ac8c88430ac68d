// km475: measures with a KM475-family power meter on a serial port, on an 80x25 terminal.
// main() only wires the parts together: the command line, the host serial devices (or the
// built-in simulated meter on a pseudo-terminal) behind the software PC with its
// interrupt-delivery thread, the serial driver, the curses terminal with the trend panel beside
// the screen, the samples file, and then the program KM475.
#include <unistd.h>

#include <array>
#include <chrono>
#include <clocale>
#include <csignal>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/command_line.h"
#include "app/km475.h"
#include "clock/real_clock.h"
#include "console/curses_terminal.h"
#include "console/message_lines.h"
#include "console/terminal_signals.h"
#include "core/context.h"
#include "core/globals.h"
#include "core/run_observers.h"
#include "pc/host_pc.h"
#include "pc/own_terminal.h"
#include "pc/trace.h"
#include "pc/tty_line.h"
#include "run/file_report_storage.h"
#include "samples/samples_file.h"
#include "serial/serial_driver.h"
#include "sim/pty_meter_server.h"
#include "trend/trend_panel.h"

namespace km475 {
namespace {

constexpr int kStatusFailed = 1;
constexpr int kStatusUsage = 2;
constexpr int kSimulatedBaud = 2400;
constexpr std::string_view kProgram = "km475: ";

// Runs km475 on the terminal with the given wiring; answers the exit status.
int run_program(const ProgramOptions& options) {
  // A serial device that is the terminal itself would take the user's keys as replies.
  const std::array<int, 3> terminal_fds = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
  for (const std::string* device : {options.simulate ? nullptr : &options.com1, &options.com2}) {
    if (device != nullptr && is_own_terminal(*device, terminal_fds)) {
      std::cerr << kProgram << own_terminal_text(*device) << '\n';
      return kStatusUsage;
    }
  }
  std::unique_ptr<Trace> trace;
  if (options.trace_file) {
    std::string problem;
    trace = Trace::open(*options.trace_file, &problem);
    if (!trace) {
      std::cerr << kProgram << problem << '\n';
      return kStatusFailed;
    }
  }
  std::unique_ptr<SamplesFile> samples;
  if (options.samples_file) {
    std::string problem;
    samples = SamplesFile::open(
        *options.samples_file, [] { return std::chrono::system_clock::now(); }, &problem);
    if (!samples) {
      std::cerr << kProgram << problem << '\n';
      return kStatusFailed;
    }
  }

  std::string com1_device = options.com1;
  std::optional<sim::PtyMeterServer> simulated_meter;
  if (options.simulate) {
    sim::MeterOptions meter_options;
    meter_options.model = *options.simulate;
    meter_options.baud = kSimulatedBaud;
    simulated_meter.emplace(meter_options);
    if (!simulated_meter->start()) {
      std::cerr << kProgram << "the simulated meter cannot start: " << simulated_meter->error()
                << '\n';
      return kStatusFailed;
    }
    com1_device = simulated_meter->slave_path();
  }

  HostPc host({com1_device, options.com2}, trace.get());
  // Problems are told now, before the screen starts; the port then stays a silent line.
  for (int port = 0; port < HostPc::kPortCount; ++port) {
    TtyLine& line = *host.line(port);
    if (!line.probe()) std::cerr << kProgram << line.problem() << '\n';
  }
  if (!host.start()) {
    std::cerr << kProgram << "nothing can be received: no descriptor left for the receiver\n";
  }
  SerialDriver serial(host.pc());
  RealClock clock;
  FileReportStorage storage;
  Globals g;

  CursesTerminal terminal;
  TerminalSignals signals(terminal);
  MessageLines messages(terminal, terminal);
  TrendPanel trend(terminal, clock);
  RunObservers observers;  // the samples file first: its rows are stamped as the reply comes in
  if (samples) observers.add(*samples);
  observers.add(trend);
  Context ctx{terminal, terminal, clock, serial, messages, storage, g, observers};
  const int status = KM475(ctx);  // leaves with the receive interrupt removed

  // The way out, in order: no more bytes delivered, the devices' settings put back, then the
  // terminal's.
  host.shut_down();
  terminal.restore();
  for (int port = 0; port < HostPc::kPortCount; ++port) {
    const std::string problem = host.line(port)->restore_problem();
    if (!problem.empty()) std::cerr << kProgram << problem << '\n';
  }
  if (const std::string failure = trace ? trace->failure() : std::string(); !failure.empty()) {
    std::cerr << kProgram << *options.trace_file << ": " << failure << '\n';
  }
  return status;
}

int run(const std::vector<std::string_view>& arguments) {
  const auto parsed = parse_command_line(arguments);
  if (const auto* error = std::get_if<CommandLineError>(&parsed)) {
    std::cerr << kProgram << error->message << '\n' << usage_text();
    return kStatusUsage;
  }
  const auto& line = std::get<CommandLine>(parsed);
  switch (line.action) {
    case ProgramAction::kShowHelp:
      std::cout << usage_text();
      return 0;
    case ProgramAction::kShowVersion:
      std::cout << version_text();
      return 0;
    case ProgramAction::kRun:
      break;
  }
  return run_program(line.options);
}

}  // namespace
}  // namespace km475

int main(int argc, char** argv) {
  // Only the character type follows the user: numbers are always read and written with a point.
  std::setlocale(LC_CTYPE, "");
  // A report, trace or samples file written to a pipe whose reader went away, or past the file size
  // limit, must fail as a write (EPIPE, EFBIG) and take the write-error paths, not end the program
  // with the terminal and the devices left as they stand.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    return km475::run(std::vector<std::string_view>(argv + 1, argv + argc));
  } catch (const std::exception& failure) {
    // Everything built so far has been taken down (the terminal restored) by now.
    std::cerr << km475::kProgram << failure.what() << '\n';
    return km475::kStatusFailed;
  }
}
