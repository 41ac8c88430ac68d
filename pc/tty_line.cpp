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
#include "serial/registers.h"
#include "text/retrying.h"

namespace km475 {
namespace {

using text::retrying;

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
constexpr std::string_view kCannotApply = ": its settings cannot be applied: ";
constexpr std::string_view kCannotRestore = ": its settings could not be put back: ";
constexpr std::string_view kLinesNotRestored = ": its modem lines could not be put back: ";
constexpr std::string_view kCannotDrive = ": its modem lines cannot be set: ";
constexpr std::string_view kCannotDrain = ": the output could not be waited for: ";
constexpr std::string_view kDropped =
    ": a byte was dropped (the device did not take it within one second), and the rest of its "
    "text with it";

constexpr int kOpenFlags = O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
constexpr short kGoneEvents = POLLHUP | POLLERR | POLLNVAL;
// The modem lines the UART's modem control register drives.
constexpr int kDrivenLines = TIOCM_DTR | TIOCM_RTS;
// How often release() looks at the output queue while it drains.
constexpr std::chrono::milliseconds kDrainStep{10};

int milliseconds_left(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// path, what went wrong, and the error's text.
std::string failure_text(const std::string& path, std::string_view what, int error) {
  return path + std::string(what) + std::strerror(error);
}

// Errors that mean the device itself is gone, not that it refused something.
bool device_gone(int error) { return error == EIO || error == ENXIO || error == ENODEV; }

// The modem lines the modem control register mcr asks to be on.
int lines_of(std::uint8_t mcr) {
  return ((mcr & uart::kMcrDtr) != 0 ? TIOCM_DTR : 0) |
         ((mcr & uart::kMcrRts) != 0 ? TIOCM_RTS : 0);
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

TtyLine::TtyLine(std::string path, std::string port, Trace* trace, TtyCalls& calls)
    : path_(std::move(path)), port_(std::move(port)), trace_(trace), calls_(calls) {}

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
    drive_modem_lines_locked();
    notify_listener();
  }
}

void TtyLine::modem_control(std::uint8_t mcr) {
  std::lock_guard lock(mutex_);
  mcr_ = mcr;
  drive_modem_lines_locked();
}

bool TtyLine::transmit(std::uint8_t byte) {
  std::lock_guard lock(mutex_);
  if (!fd_.valid()) return true;  // nothing listens: the byte goes nowhere, as on a bare port
  const auto now = std::chrono::steady_clock::now();
  if (stalled_.drops_at_once(now)) {
    stalled_.record(byte, false, now);
    return false;
  }
  const auto deadline = now + kTransmitLimit;
  int error = 0;  // what ended the line: 0 for a hang-up
  for (;;) {
    const ssize_t n = ::write(fd_.get(), &byte, 1);
    if (n == 1) {
      if (trace_ != nullptr) trace_->sent(port_, byte);
      stalled_.record(byte, true, std::chrono::steady_clock::now());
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
      stalled_.record(byte, false, std::chrono::steady_clock::now());
      return false;
    }
    error = n < 0 ? errno : 0;
    break;  // any other failure: the device is gone
  }
  end_locked(error);
  return false;
}

void TtyLine::release() {
  std::lock_guard lock(mutex_);
  if (!fd_.valid()) return;
  release_locked(false);
  note(path_ + std::string(kReleased));
}

bool TtyLine::probe() {
  std::lock_guard lock(mutex_);
  if (fd_.valid()) return true;
  if (!open_locked()) return false;
  release_locked(false);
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

std::string TtyLine::restore_problem() const {
  std::lock_guard lock(mutex_);
  return restore_problem_;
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
  const int error = n < 0 ? errno : 0;
  if (n > 0) {
    const auto count = static_cast<std::size_t>(n);
    if (trace_ != nullptr) trace_->received(port_, buffer.first(count));
    return count;
  }
  const bool nothing_yet = error == EAGAIN || error == EWOULDBLOCK;
  // An event seen by an earlier poll may be stale: only a hang-up reported now ends the line.
  if (nothing_yet && ((revents & kGoneEvents) == 0 || !reports_gone(fd_.get()))) return 0;
  end_locked(nothing_yet ? 0 : error);  // end of file, EIO, ENXIO or a hang-up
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
             retrying([&] { return calls_.get_attributes(fd.get(), found_); }) != 0) {
    failure = errno;
  }
  if (failure != 0) {
    const std::string text = open_failure_text(path_, failure);
    if (text != problem_) note(text);  // once, not at every programming of the port
    problem_ = text;
    return false;
  }
  ::tcflush(fd.get(), TCIOFLUSH);  // what came before the program is not for it
  int lines = 0;
  found_lines_.reset();
  if (retrying([&] { return calls_.get_modem_lines(fd.get(), lines); }) == 0) {
    found_lines_ = lines & kDrivenLines;
  }
  fd_ = std::move(fd);
  stalled_ = {};
  problem_.clear();
  restore_problem_.clear();
  return true;
}

void TtyLine::apply_locked() {
  const auto wanted = termios_edit::with_line_settings(found_, *settings_);
  termios took{};
  const int fd = fd_.get();
  if (retrying([&] { return calls_.set_attributes(fd, *wanted); }) != 0 ||
      retrying([&] { return calls_.get_attributes(fd, took); }) != 0) {
    const int error = errno;
    if (device_gone(error)) {
      end_locked(error);
      return;
    }
    release_locked(false);
    problem_ = failure_text(path_, kCannotApply, error);
    note(problem_);
    return;
  }
  current_ = took;
  const LineSettings taken = termios_edit::line_settings_of(took);
  if (taken != *settings_ || !termios_edit::is_raw_without_flow_control(took)) {
    note(path_ + std::string(kTook) + describe(taken) + std::string(kAsked) + describe(*settings_));
  }
}

// Puts the driven modem lines to on (raised) and the others of them lowered; 0 or the errno.
int TtyLine::put_modem_lines_locked(int on) {
  const int fd = fd_.get();
  const int off = kDrivenLines & ~on;
  if (on != 0 && retrying([&] { return calls_.raise_modem_lines(fd, on); }) != 0) return errno;
  if (off != 0 && retrying([&] { return calls_.lower_modem_lines(fd, off); }) != 0) return errno;
  return 0;
}

void TtyLine::drive_modem_lines_locked() {
  if (!fd_.valid() || !mcr_ || !found_lines_) return;
  if (const int error = put_modem_lines_locked(lines_of(*mcr_)); error != 0) {
    note(failure_text(path_, kCannotDrive, error));
  }
}

void TtyLine::release_locked(bool gone) {
  const int fd = fd_.get();
  // Let what the program sent last (the closing command) leave at the speed it was sent at.
  const auto deadline = std::chrono::steady_clock::now() + kDrainLimit;
  int queued = 0;
  while (::ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0 && milliseconds_left(deadline) > 0) {
    std::this_thread::sleep_for(kDrainStep);
  }
  // The queue count leaves out the UART's own FIFO: wait for the transmitter too, unless the
  // queue never emptied (a stuck device).
  if (queued == 0 && retrying([&] { return calls_.drain(fd); }) != 0 && !gone) {
    note(failure_text(path_, kCannotDrain, errno));
  }
  // What could not be put back on a device that is gone does not matter; on one still there
  // it does, and the program reports it.
  const auto keep = [&](std::string_view what, int error) {
    const std::string text = failure_text(path_, what, error);
    note(text);
    if (!gone && restore_problem_.empty()) restore_problem_ = text;
  };
  if (found_lines_ && mcr_) {  // driven since the device opened
    if (const int error = put_modem_lines_locked(*found_lines_); error != 0) {
      keep(kLinesNotRestored, error);
    }
  }
  if (retrying([&] { return calls_.set_attributes(fd, found_); }) != 0) keep(kCannotRestore, errno);
  ::ioctl(fd, TIOCNXCL);
  ::flock(fd, LOCK_UN);
  fd_.reset();
  current_.reset();
  notify_listener();
}

void TtyLine::end_locked(int error) {
  release_locked(true);
  problem_ = path_ + std::string(kWentAway);
  if (error != 0) problem_ += std::string(" (") + std::strerror(error) + ")";
  note(problem_);
}

void TtyLine::note(std::string_view text) {
  if (trace_ != nullptr) trace_->note(port_, text);
}

void TtyLine::notify_listener() {
  if (listener_) listener_();
}

}  // namespace km475
