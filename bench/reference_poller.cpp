// reference_poller: the least a program can do to measure with the meter, as a yardstick for
// the pace of km475. It opens a serial device, sets it to raw 8N1 at the given speed with plain
// termios, and repeats one exchange for a number of seconds: write the command and its line
// feed, then block in poll() (no time-out, no ticks) until the reply holds one line per query
// ("?" in the command), and at once send again.
//
//   reference_poller DEVICE BAUD SECONDS COMMAND
//
// Prints one line of figures it measured itself, for the benchmark script to read:
//   passes=N seconds=S command_bytes=C reply_bytes=R
// (reply_bytes: the bytes of one full reply, the same in every pass or the program fails).
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kArgumentCount = 5;
constexpr char kLineFeed = '\n';
constexpr char kQueryMark = '?';
constexpr std::size_t kReadChunk = 256;
constexpr std::string_view kUsage = "usage: reference_poller DEVICE BAUD SECONDS COMMAND\n";

struct Speed {
  int baud;
  speed_t constant;
};
constexpr std::array<Speed, 3> kSpeeds{{{1200, B1200}, {2400, B2400}, {9600, B9600}}};

std::optional<speed_t> speed_constant(int baud) {
  const auto* found = std::find_if(kSpeeds.begin(), kSpeeds.end(),
                                   [baud](const Speed& s) { return s.baud == baud; });
  if (found == kSpeeds.end()) return std::nullopt;
  return found->constant;
}

std::optional<int> parse_int(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

void report_error(const std::string& what) {
  std::fprintf(stderr, "reference_poller: %s: %s\n", what.c_str(), std::strerror(errno));
}

// Raw 8-bit transfer, 8N1, receiver on, modem lines ignored, no flow control.
bool set_line(int fd, speed_t speed) {
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) return false;
  ::cfmakeraw(&settings);
  settings.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS);
  settings.c_cflag |= CLOCAL | CREAD | CS8;
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  if (::cfsetispeed(&settings, speed) != 0 || ::cfsetospeed(&settings, speed) != 0) return false;
  return ::tcsetattr(fd, TCSANOW, &settings) == 0;
}

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t wrote = ::write(fd, text.data(), text.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

// Reads until `lines` line feeds have come; answers the bytes of the reply, or nullopt on error.
std::optional<std::size_t> read_reply(int fd, long lines) {
  std::size_t bytes = 0;
  std::array<char, kReadChunk> chunk{};
  while (lines > 0) {
    pollfd wait{fd, POLLIN, 0};
    if (::poll(&wait, 1, -1) < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    const ssize_t got = ::read(fd, chunk.data(), chunk.size());
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) return std::nullopt;
    const auto received = static_cast<std::size_t>(got);
    lines -= std::count(chunk.begin(), chunk.begin() + got, kLineFeed);
    bytes += received;
  }
  return bytes;
}

int run(const char* device, speed_t speed, int seconds, const std::string& command) {
  const int fd = ::open(device, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    report_error(std::string("cannot open ") + device);
    return kExitFailure;
  }
  if (!set_line(fd, speed)) {
    report_error(std::string("cannot set ") + device);
    ::close(fd);
    return kExitFailure;
  }
  ::tcflush(fd, TCIOFLUSH);
  const std::string transmission = command + kLineFeed;
  const long queries = std::count(command.begin(), command.end(), kQueryMark);
  const auto start = std::chrono::steady_clock::now();
  const auto end = start + std::chrono::seconds(seconds);
  long passes = 0;
  std::size_t reply_bytes = 0;
  int status = kExitOk;
  while (std::chrono::steady_clock::now() < end) {
    if (!write_all(fd, transmission)) {
      report_error("cannot send");
      status = kExitFailure;
      break;
    }
    const auto reply = read_reply(fd, queries);
    if (!reply) {
      report_error("cannot receive");
      status = kExitFailure;
      break;
    }
    if (passes > 0 && *reply != reply_bytes) {
      std::fprintf(stderr, "reference_poller: a reply of %zu bytes after one of %zu\n", *reply,
                   reply_bytes);
      status = kExitFailure;
      break;
    }
    reply_bytes = *reply;
    ++passes;
  }
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ::close(fd);
  if (status == kExitOk) {
    std::printf("passes=%ld seconds=%.3f command_bytes=%zu reply_bytes=%zu\n", passes, elapsed,
                transmission.size(), reply_bytes);
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != kArgumentCount) {
    std::fputs(kUsage.data(), stderr);
    return kExitUsage;
  }
  const auto baud = parse_int(argv[2]);
  const auto speed = baud ? speed_constant(*baud) : std::nullopt;
  const auto seconds = parse_int(argv[3]);
  const std::string command = argv[4];
  if (!speed || !seconds || command.empty()) {
    std::fputs(kUsage.data(), stderr);
    return kExitUsage;
  }
  return run(argv[1], *speed, *seconds, command);
}
