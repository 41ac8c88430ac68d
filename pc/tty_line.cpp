#include "pc/tty_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "pc/termios_settings.h"
#include "pc/trace.h"

namespace km475 {
namespace {

constexpr std::string_view kNoSuchDevice = ": no such device";
constexpr std::string_view kPermissionDenied =
    ": permission denied (add the user to the dialout group, then log in again)";
constexpr std::string_view kBusy = ": busy (another program is using it)";
constexpr std::string_view kNotSerial = ": not a serial device";
constexpr std::string_view kWentAway = ": the device went away";
constexpr std::string_view kOpenedAt = ": opened at ";
constexpr std::string_view kTook = ": the device took ";
constexpr std::string_view kAsked = " when asked for ";
constexpr std::string_view kCannotSet = ": cannot be set to ";
constexpr std::string_view kReleased = ": released";
constexpr std::string_view kDropped =
    ": a byte was dropped (the device did not take it within one second)";

constexpr int kOpenFlags = O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
constexpr short kGoneEvents = POLLHUP | POLLERR | POLLNVAL;
// How often release() looks at the output queue while it drains.
constexpr std::chrono::milliseconds kDrainStep{10};

int milliseconds_left(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// True when the descriptor reports a hang-up or an error right now.
bool reports_gone(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & kGoneEvents) != 0;
}

}  // namespace

std::string open_failure_text(const std::string& path, int error) {
  switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
      return path + std::string(kNoSuchDevice);
    case EACCES:
    case EPERM:
      return path + std::string(kPermissionDenied);
    case EBUSY:
    case EWOULDBLOCK:
      return path + std::string(kBusy);
    case ENOTTY:
      return path + std::string(kNotSerial);
    default:
      return path + ": " + std::strerror(error);
  }
}

TtyLine::TtyLine(std::string path, std::string port, Trace* trace)
    : path_(std::move(path)), port_(std::move(port)), trace_(trace) {}

TtyLine::~TtyLine() { release(); }

void TtyLine::configure(const LineSettings& settings) {
  std::lock_guard lock(mutex_);
  settings_ = settings;
  if (!termios_edit::with_line_settings(termios{}, settings)) {
    note(path_ + std::string(kCannotSet) + describe(settings));
    return;
  }
  const bool opening = !fd_.valid();
  if (opening && !open_locked()) return;
  apply_locked();
  if (opening && fd_.valid()) {
    note(path_ + std::string(kOpenedAt) + describe(settings));
    notify_listener();
  }
}

bool TtyLine::transmit(std::uint8_t byte) {
  std::lock_guard lock(mutex_);
  if (!fd_.valid()) return true;  // nothing listens: the byte goes nowhere, as on a bare port
  const auto deadline = std::chrono::steady_clock::now() + kTransmitLimit;
  for (;;) {
    const ssize_t n = ::write(fd_.get(), &byte, 1);
    if (n == 1) {
      if (trace_ != nullptr) trace_->sent(port_, byte);
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd_.get(), POLLOUT, 0};
      const int ready = ::poll(&p, 1, milliseconds_left(deadline));
      if (ready < 0 && errno == EINTR) continue;
      if (ready > 0 && (p.revents & kGoneEvents) != 0) break;
      if (ready > 0) continue;
      note(path_ + std::string(kDropped));
      return false;
    }
    break;  // any other failure: the device is gone
  }
  end_locked();
  return false;
}

void TtyLine::release() {
  std::lock_guard lock(mutex_);
  if (!fd_.valid()) return;
  release_locked();
  note(path_ + std::string(kReleased));
}

bool TtyLine::probe() {
  std::lock_guard lock(mutex_);
  if (fd_.valid()) return true;
  if (!open_locked()) return false;
  release_locked();
  return true;
}

bool TtyLine::is_open() const {
  std::lock_guard lock(mutex_);
  return fd_.valid();
}

int TtyLine::fd() const {
  std::lock_guard lock(mutex_);
  return fd_.get();
}

std::string TtyLine::problem() const {
  std::lock_guard lock(mutex_);
  return problem_;
}

std::optional<termios> TtyLine::current_termios() const {
  std::lock_guard lock(mutex_);
  return current_;
}

std::optional<LineSettings> TtyLine::settings() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

void TtyLine::set_descriptor_listener(std::function<void()> listener) {
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
}

std::size_t TtyLine::read_available(int polled_fd, short revents, std::span<std::uint8_t> buffer) {
  std::lock_guard lock(mutex_);
  if (!fd_.valid() || fd_.get() != polled_fd) return 0;  // closed or reopened meanwhile
  ssize_t n = 0;
  do {
    n = ::read(fd_.get(), buffer.data(), buffer.size());
  } while (n < 0 && errno == EINTR);
  if (n > 0) {
    const auto count = static_cast<std::size_t>(n);
    if (trace_ != nullptr) trace_->received(port_, buffer.first(count));
    return count;
  }
  const bool nothing_yet = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  // An event seen by an earlier poll may be stale: only a hang-up reported now ends the line.
  if (nothing_yet && ((revents & kGoneEvents) == 0 || !reports_gone(fd_.get()))) return 0;
  end_locked();  // end of file, EIO, ENXIO or a hang-up
  return 0;
}

bool TtyLine::open_locked() {
  UniqueFd fd(::open(path_.c_str(), kOpenFlags));
  int failure = 0;
  if (!fd.valid()) {
    failure = errno;
  } else if (!::isatty(fd.get())) {
    failure = ENOTTY;
  } else if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd.get(), TIOCEXCL) != 0 ||
             ::tcgetattr(fd.get(), &found_) != 0) {
    failure = errno;
  }
  if (failure != 0) {
    const std::string text = open_failure_text(path_, failure);
    if (text != problem_) note(text);  // once, not at every programming of the port
    problem_ = text;
    return false;
  }
  ::tcflush(fd.get(), TCIOFLUSH);  // what came before the program is not for it
  fd_ = std::move(fd);
  problem_.clear();
  return true;
}

void TtyLine::apply_locked() {
  const auto wanted = termios_edit::with_line_settings(found_, *settings_);
  termios took{};
  if (::tcsetattr(fd_.get(), TCSANOW, &*wanted) != 0 || ::tcgetattr(fd_.get(), &took) != 0) {
    end_locked();
    return;
  }
  current_ = took;
  const LineSettings taken = termios_edit::line_settings_of(took);
  if (taken != *settings_ || !termios_edit::is_raw_without_flow_control(took)) {
    note(path_ + std::string(kTook) + describe(taken) + std::string(kAsked) + describe(*settings_));
  }
}

void TtyLine::release_locked() {
  const int fd = fd_.get();
  // Let what the program sent last (the closing command) leave at the speed it was sent at.
  const auto deadline = std::chrono::steady_clock::now() + kDrainLimit;
  int queued = 0;
  while (::ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0 && milliseconds_left(deadline) > 0) {
    std::this_thread::sleep_for(kDrainStep);
  }
  // The queue count leaves out the UART's own FIFO: wait for the transmitter too, unless the
  // queue never emptied (a stuck device).
  if (queued == 0) ::tcdrain(fd);
  ::tcsetattr(fd, TCSANOW, &found_);
  ::ioctl(fd, TIOCNXCL);
  ::flock(fd, LOCK_UN);
  fd_.reset();
  current_.reset();
  notify_listener();
}

void TtyLine::end_locked() {
  release_locked();
  problem_ = path_ + std::string(kWentAway);
  note(problem_);
}

void TtyLine::note(std::string_view text) {
  if (trace_ != nullptr) trace_->note(port_, text);
}

void TtyLine::notify_listener() {
  if (listener_) listener_();
}

}  // namespace km475
