// The receive path under load, built for the thread sanitizer: a writer floods a
// pseudo-terminal with 10^6 bytes that the delivery thread turns into interrupts, while the
// main program keeps taking snapshots with COMRECSTR(false) and emptying the ring with
// FLUSHBUF. The bytes are a counter, so every snapshot can be checked: it must continue the
// previous snapshot since the last flush and be one unbroken run of the counter.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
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

constexpr int kBytes = 1'000'000;
constexpr std::size_t kWriteChunk = 4096;
// Snapshots taken between two flushes: several, so that growing snapshots are checked too.
constexpr int kSnapshotsPerFlush = 4;
constexpr auto kLimit = std::chrono::seconds(50);

// The index of the first byte of s that does not follow its predecessor by one; s.size() if
// every byte does.
std::size_t first_break(const std::string& s) {
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (static_cast<std::uint8_t>(s[i]) != static_cast<std::uint8_t>(s[i - 1] + 1)) return i;
  }
  return s.size();
}

// Every snapshot is exactly what arrived since the last flush, in order, however the delivery
// thread and the main program interleave.
TEST(SerialStress, EverySnapshotIsWhatArrivedSinceTheLastFlush) {
  auto pty = PseudoTerminal::open();
  ASSERT_TRUE(pty.has_value());
  HostPc host({pty->slave_path(), std::nullopt}, nullptr);
  SoftwarePc& pc = host.pc();
  SerialDriver driver(pc);
  ASSERT_TRUE(host.start());
  ASSERT_TRUE(driver.SETUPCOM(1, 9600, "N", 8, 1));
  driver.INSTALLBUF();
  ASSERT_TRUE(host.line(0)->is_open()) << host.line(0)->problem();
  const int first_interrupt = pc.end_of_interrupts();

  std::thread writer([&pty] {
    std::vector<std::uint8_t> chunk(kWriteChunk);
    for (int sent = 0; sent < kBytes;) {
      const int n = std::min<int>(kBytes - sent, static_cast<int>(chunk.size()));
      for (int i = 0; i < n; ++i)
        chunk[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(sent + i);
      if (!pty->write(std::span(chunk.data(), static_cast<std::size_t>(n)))) return;
      sent += n;
    }
  });

  const auto deadline = std::chrono::steady_clock::now() + kLimit;
  std::string previous;
  long snapshots = 0;
  long bytes_seen = 0;
  bool intact = true;
  while (pc.end_of_interrupts() - first_interrupt < kBytes && intact &&
         std::chrono::steady_clock::now() < deadline) {
    const std::string snapshot = driver.COMRECSTR(false);
    ++snapshots;
    if (snapshot.compare(0, previous.size(), previous) != 0 ||
        first_break(snapshot) != snapshot.size() || snapshot.size() > 1024) {
      ADD_FAILURE() << "snapshot " << snapshots << " of " << snapshot.size() << " bytes breaks at "
                    << first_break(snapshot) << ", previous " << previous.size() << " bytes";
      intact = false;
    }
    previous = snapshot;
    if (snapshots % kSnapshotsPerFlush == 0) {
      bytes_seen += static_cast<long>(previous.size());
      driver.FLUSHBUF();
      previous.clear();
    }
  }
  writer.join();
  driver.CLOSEBUF();
  host.shut_down();

  EXPECT_EQ(pc.end_of_interrupts() - first_interrupt, kBytes);  // one interrupt per byte
  EXPECT_GT(bytes_seen, 0);
  RecordProperty("snapshots", std::to_string(snapshots));
}

}  // namespace
}  // namespace km475
