/*
 * Runs a simulated meter behind a pseudo-terminal on a thread of its own. start() makes the
 * descriptors and then the thread; serve() loops over poll(), feeds arriving bytes to the meter,
 * queues the timed reply bytes it returns and writes those whose moment has come. stop() wakes the
 * loop through an eventfd and joins the thread before it closes the descriptors, which serve()
 * uses until it returns. The meter and the reply queue live inside serve(), while its failures
 * reach the caller through error_ and failed_.
 */
#include "sim/pty_meter_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>

#include "pc/termios_settings.h"

namespace km475::sim {

namespace {

constexpr std::size_t kChunkSize = 256;
constexpr std::size_t kPathSize = 128;
constexpr std::uint8_t kLineFeed = 0x0A;

std::string system_error(const std::string& what) { return what + ": " + std::strerror(errno); }

// Milliseconds poll() may sleep before the byte due at `at` (seconds on `now`'s clock).
int poll_timeout(const std::deque<TimedByte>& pending, double now) {
  if (pending.empty()) return -1;
  // Rounded up, so 0.4 ms left sleeps 1 ms; rounding down would give 0 and spin until the byte is
  // due.
  const double wait = std::ceil((pending.front().at - now) * 1000.0);
  return wait <= 0.0 ? 0 : static_cast<int>(wait);
}

}  // namespace

PtyMeterServer::PtyMeterServer(MeterOptions options, LineObserver observer)
    : options_(std::move(options)), observer_(std::move(observer)) {}

// Destroying a std::thread that is still joinable ends the program, so it is joined first.
PtyMeterServer::~PtyMeterServer() { stop(); }

bool PtyMeterServer::fail(const std::string& what) {
  // The message is built first, as closing descriptors may change errno.
  error_ = system_error(what);
  master_.reset();
  slave_.reset();
  wake_.reset();
  slave_path_.clear();
  return false;
}

bool PtyMeterServer::open_pseudo_terminal() {
  master_.reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!master_.valid()) return fail("cannot make a pseudo-terminal");
  if (::grantpt(master_.get()) != 0 || ::unlockpt(master_.get()) != 0)
    return fail("cannot unlock the pseudo-terminal");
  std::array<char, kPathSize> path{};
  if (::ptsname_r(master_.get(), path.data(), path.size()) != 0)
    return fail("cannot name the pseudo-terminal");
  slave_path_ = path.data();
  // Holding the slave open matters on Linux: with no slave open, reading the master fails with
  // EIO, and serve() would end as failed once the program closes the device.
  slave_.reset(::open(slave_path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
  if (!slave_.valid()) return fail("cannot open " + slave_path_);
  termios current{};
  if (::tcgetattr(slave_.get(), &current) != 0)
    return fail("cannot read the settings of " + slave_path_);
  const auto raw = termios_edit::with_line_settings(current, meter_line(options_.baud));
  if (raw && ::tcsetattr(slave_.get(), TCSANOW, &*raw) != 0)
    return fail("cannot set " + slave_path_);
  // Non-blocking, so that a full queue cannot hold up the thread in write() and keep it from
  // seeing the wake-up.
  const int flags = ::fcntl(master_.get(), F_GETFL);
  if (flags < 0 || ::fcntl(master_.get(), F_SETFL, flags | O_NONBLOCK) != 0)
    return fail("cannot set up the pseudo-terminal");
  wake_.reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!wake_.valid()) return fail("cannot make a wake-up descriptor");
  return true;
}

bool PtyMeterServer::start() {
  if (running()) return true;
  error_.clear();
  failed_ = false;
  if (!open_pseudo_terminal()) return false;
  thread_ = std::thread([this] { serve(); });
  return true;
}

void PtyMeterServer::stop() {
  // A thread that serve() ended on an error is still joinable, so it is joined and cleaned up here
  // too.
  if (!running()) return;
  const std::uint64_t one = 1;
  const ssize_t woken = ::write(wake_.get(), &one, sizeof one);  // cannot fail on a fresh eventfd
  static_cast<void>(woken);
  thread_.join();
  master_.reset();
  slave_.reset();
  wake_.reset();
}

void PtyMeterServer::serve() {
  SimulatedMeter meter(options_);
  const auto origin = std::chrono::steady_clock::now();
  const auto seconds = [origin] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
  };
  std::deque<TimedByte> pending;
  // Kept outside the loop, as one line may arrive over several reads.
  std::optional<LineSettings> line_settings;  // of the line being heard
  for (;;) {
    std::array<pollfd, 2> fds{{{master_.get(), POLLIN, 0}, {wake_.get(), POLLIN, 0}}};
    const int ready = ::poll(fds.data(), fds.size(), poll_timeout(pending, seconds()));
    if (ready < 0 && errno != EINTR) {
      // error_ is complete before failed_ is set, so a caller that sees failed() true finds the
      // whole message.
      error_ = system_error("waiting on the pseudo-terminal");
      failed_ = true;
      return;
    }
    // Checked before input and output, so a stop drops the replies still queued.
    if ((fds[1].revents & POLLIN) != 0) return;
    if ((fds[0].revents & POLLIN) != 0) {
      std::array<std::uint8_t, kChunkSize> chunk{};
      const ssize_t got = ::read(master_.get(), chunk.data(), chunk.size());
      if (got < 0 && errno != EINTR && errno != EAGAIN) {
        error_ = system_error("reading the pseudo-terminal");
        failed_ = true;
        return;
      }
      termios now{};
      const LineSettings line = ::tcgetattr(slave_.get(), &now) == 0
                                    ? termios_edit::line_settings_of(now)
                                    : LineSettings{};
      const double t = seconds();
      for (ssize_t i = 0; i < got; ++i) {
        // A line is heard at the settings its first byte found: the program may put the device
        // back to other settings right after its last line, before this side has read all of it.
        if (!line_settings) line_settings = line;
        const std::uint8_t byte = chunk[static_cast<std::size_t>(i)];
        const auto reply = meter.hear(byte, *line_settings, t);
        pending.insert(pending.end(), reply.begin(), reply.end());
        if (byte == kLineFeed) line_settings.reset();
      }
      // The observer runs on this thread: a slow one delays replies, and calling stop() from it
      // would make the thread join itself.
      for (const auto& heard : meter.take_lines_heard()) {
        if (observer_) observer_(heard);
      }
    }
    std::string due;
    // Only the front is examined, so bytes leave in queue order, even if a later one were due
    // sooner.
    for (const double t = seconds(); !pending.empty() && pending.front().at <= t;
         pending.pop_front()) {
      due.push_back(static_cast<char>(pending.front().byte));
    }
    if (due.empty()) continue;
    // A full device queue (nobody reading) loses what it cannot take.
    const ssize_t written = ::write(master_.get(), due.data(), due.size());
    static_cast<void>(written);
  }
}

}  // namespace km475::sim
