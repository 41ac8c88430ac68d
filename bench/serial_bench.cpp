// Serial receive path benchmark. Prints two figures measured in one run:
// - bytes per second from a pseudo-terminal through the interrupt-delivery thread into the
//   driver's ring, and that rate as a multiple of a 9600-baud line (8N1: 960 bytes a second);
// - the delivery thread's wake-ups per second while its line is open and idle, counted as the
//   voluntary context switches the kernel records for it in /proc/self/task/<tid>/status.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pc/host_pc.h"
#include "pc/pseudo_terminal.h"
#include "pc/tty_line.h"
#include "serial/serial_driver.h"

namespace km475 {
namespace {

constexpr long kBytes = 4'000'000;
constexpr std::size_t kWriteChunk = 4096;
constexpr double kLineBytesPerSecond = 9600.0 / 10.0;
constexpr std::chrono::seconds kIdleSpan{3};

// Voluntary context switches of thread tid so far: each is one wait that ended, a wake-up.
long voluntary_switches(pid_t tid) {
  std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
  const std::string key = "voluntary_ctxt_switches:";
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  }
  return -1;
}

std::string cpu_model() {
  std::ifstream info("/proc/cpuinfo");
  for (std::string line; std::getline(info, line);) {
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  }
  return "unknown";
}

// Floods the pseudo-terminal with kBytes while the main program drains the ring as the run loop
// would; returns the bytes per second that reached the ring.
double throughput(const PseudoTerminal& pty, SoftwarePc& pc, SerialDriver& driver) {
  const int first_interrupt = pc.end_of_interrupts();
  const auto start = std::chrono::steady_clock::now();
  std::thread writer([&pty] {
    const std::vector<std::uint8_t> chunk(kWriteChunk, 'x');
    for (long sent = 0; sent < kBytes;) {
      const auto n = std::min(chunk.size(), static_cast<std::size_t>(kBytes - sent));
      if (!pty.write(std::span(chunk.data(), n))) return;
      sent += static_cast<long>(n);
    }
  });
  long stored = 0;
  while (pc.end_of_interrupts() - first_interrupt < kBytes) {
    stored += static_cast<long>(driver.COMRECSTR(true).size());
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  writer.join();
  stored += static_cast<long>(driver.COMRECSTR(true).size());
  const double seconds = std::chrono::duration<double>(elapsed).count();
  std::printf("received %ld bytes in %.3f s, %ld stored in the ring, %ld dropped (ring full)\n",
              kBytes, seconds, stored, kBytes - stored);
  return static_cast<double>(stored) / seconds;
}

int run() {
  auto pty = PseudoTerminal::open();
  if (!pty) {
    std::fprintf(stderr, "serial_bench: cannot open a pseudo-terminal\n");
    return 1;
  }
  HostPc host({pty->slave_path(), std::nullopt}, nullptr);
  SerialDriver driver(host.pc());
  if (!host.start() || !driver.SETUPCOM(1, 9600, "N", 8, 1)) {
    std::fprintf(stderr, "serial_bench: cannot start the delivery thread\n");
    return 1;
  }
  driver.INSTALLBUF();
  const TtyLine& line = *host.line(0);
  if (!line.is_open()) {
    std::fprintf(stderr, "serial_bench: %s\n", line.problem().c_str());
    return 1;
  }

  std::printf("serial_bench: %u cores, %s\n", std::thread::hardware_concurrency(),
              cpu_model().c_str());
  const double rate = throughput(*pty, host.pc(), driver);
  std::printf("receive path: %.0f bytes/s = %.0f x a 9600-baud line (goal: at least 100 x)\n", rate,
              rate / kLineBytesPerSecond);

  const pid_t tid = host.delivery_thread_id();
  const long before = voluntary_switches(tid);
  std::this_thread::sleep_for(kIdleSpan);
  const long after = voluntary_switches(tid);
  std::printf("idle line: %ld wake-ups in %lld s = %.2f per second (goal: none)\n", after - before,
              static_cast<long long>(kIdleSpan.count()),
              static_cast<double>(after - before) / static_cast<double>(kIdleSpan.count()));

  driver.CLOSEBUF();
  host.shut_down();
  return 0;
}

}  // namespace
}  // namespace km475

int main() { return km475::run(); }
