/*
 * Runs one thread that polls the watched lines and passes what they bring to a receiver byte by
 * byte. Each round rebuilds the poll set from watched_, the list shared with watch() under mutex_.
 * A write to the eventfd ends a blocked poll, so line changes and a stop request are noticed
 * without a time-out.
 */
#include "pc/interrupt_delivery.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "pc/software_pc.h"
#include "pc/tty_line.h"

namespace km475 {

InterruptDelivery::InterruptDelivery(SoftwarePc& pc)
    : InterruptDelivery(
          [&pc](int port_index, std::uint8_t byte) { pc.receive(port_index, byte); }) {}

InterruptDelivery::InterruptDelivery(Receiver receiver)
    : receive_(std::move(receiver)), wake_fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

InterruptDelivery::~InterruptDelivery() {
  stop();
  // Locked only after the join, since run() takes mutex_ itself; the listeners capture this and
  // must not outlive it.
  std::lock_guard lock(mutex_);
  for (const auto& w : watched_) w.line->set_descriptor_listener(nullptr);
}

void InterruptDelivery::watch(int port_index, TtyLine& line) {
  std::lock_guard lock(mutex_);
  watched_.push_back(Watched{port_index, &line});
  line.set_descriptor_listener([this] { wake(); });
  wake();
}

bool InterruptDelivery::start() {
  if (!wake_fd_.valid()) return false;
  if (thread_.joinable()) return true;
  stopping_ = false;
  thread_ = std::thread([this] { run(); });
  return true;
}

void InterruptDelivery::stop() {
  if (!thread_.joinable()) return;
  // Set before the wake, so the woken thread sees it; a wake that comes before poll() is kept in
  // the eventfd's counter.
  stopping_ = true;
  wake();
  thread_.join();
}

pid_t InterruptDelivery::thread_id() const { return thread_id_; }

void InterruptDelivery::wake() {
  const std::uint64_t one = 1;
  // A full counter already means "wake up"; nothing else can go wrong with an eventfd write.
  [[maybe_unused]] const ssize_t n = ::write(wake_fd_.get(), &one, sizeof one);
}

void InterruptDelivery::run() {
  thread_id_ = ::gettid();
  std::array<std::uint8_t, kChunkSize> chunk{};
  std::vector<pollfd> fds;
  std::vector<int> ports;  // the port index of fds[i + 1]
  std::vector<TtyLine*> lines;
  while (!stopping_) {
    fds.assign(1, pollfd{wake_fd_.get(), POLLIN, 0});
    ports.clear();
    lines.clear();
    {
      // Released before poll(), which may block without limit and would keep watch() waiting.
      std::lock_guard lock(mutex_);
      for (const auto& w : watched_) {
        const int fd = w.line->fd();
        if (fd < 0) continue;
        fds.push_back(pollfd{fd, POLLIN, 0});
        ports.push_back(w.port_index);
        lines.push_back(w.line);
      }
    }
    if (::poll(fds.data(), fds.size(), -1) < 0) continue;  // EINTR or ENOMEM: poll again
    if (fds[0].revents != 0) {
      std::uint64_t count = 0;
      [[maybe_unused]] const ssize_t n = ::read(wake_fd_.get(), &count, sizeof count);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const pollfd& p = fds[i + 1];
      // poll() reports hang-ups and errors unasked, so these reach read_available() too.
      if (p.revents == 0) continue;
      const std::size_t n = lines[i]->read_available(p.fd, p.revents, chunk);
      for (std::size_t k = 0; k < n; ++k) receive_(ports[i], chunk[k]);
    }
  }
  thread_id_ = 0;
}

}  // namespace km475
