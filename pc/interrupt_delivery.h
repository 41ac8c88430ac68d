#pragma once
// The interrupt-delivery thread of the program: it hands every byte that arrives on a host
// serial device to the software PC, one interrupt per byte.
//
// One thread blocks in poll() with no time-out on the descriptors of the open lines and on a
// wake-up eventfd. When a line is readable it reads one chunk and calls
// SoftwarePc::receive(port_index, byte) for each byte in order (which waits while the main
// program has interrupts off, and drops the byte when the port's receive interrupt is not
// enabled). The eventfd is written when a line opens, closes or reopens (the thread then polls
// the new set) and to stop the thread. An idle line costs no wake-ups at all.
//
// The lines watched must outlive the InterruptDelivery. stop() must not be called with
// interrupts off: the thread may be waiting to deliver.
#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "pc/unique_fd.h"

namespace km475 {

class SoftwarePc;
class TtyLine;

class InterruptDelivery {
 public:
  // The most bytes read from a device in one go.
  static constexpr std::size_t kChunkSize = 256;

  // Where each byte goes, in order of arrival, one call per byte.
  using Receiver = std::function<void(int port_index, std::uint8_t byte)>;

  // Delivers to pc.receive(port_index, byte).
  explicit InterruptDelivery(SoftwarePc& pc);
  explicit InterruptDelivery(Receiver receiver);
  ~InterruptDelivery();  // stops the thread and forgets the lines
  InterruptDelivery(const InterruptDelivery&) = delete;
  InterruptDelivery& operator=(const InterruptDelivery&) = delete;

  // Delivers the bytes of line as port port_index's. Before start() or while running.
  void watch(int port_index, TtyLine& line);
  // Starts the thread (nothing when it runs already). False when the wake-up descriptor could
  // not be made (no descriptors left): then nothing is delivered.
  bool start();
  // Wakes the thread and joins it; nothing when it does not run.
  void stop();
  // The thread's kernel id (for /proc/self/task/<id>), 0 when it does not run.
  pid_t thread_id() const;

 private:
  struct Watched {
    int port_index;
    TtyLine* line;
  };

  void wake();
  void run();

  const Receiver receive_;
  UniqueFd wake_fd_;
  std::mutex mutex_;  // guards watched_
  std::vector<Watched> watched_;
  std::atomic<bool> stopping_{false};
  std::atomic<pid_t> thread_id_{0};
  std::thread thread_;
};

}  // namespace km475
