/*
 * Turns serial events into timestamped lines and appends them to a descriptor. Sent bytes gather
 * in the pending fields until something ends their text; received, note and the destructor write
 * that text out first, so lines keep the order of events. Methods called from outside lock the
 * mutex before using this state, while write_pending and write_line rely on their caller holding
 * it and must not lock it again. Output passes through write_line, where the first error ends
 * writing for good.
 */
#include "pc/trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "text/write_all.h"

namespace km475 {
namespace {

constexpr std::string_view kSent = "sent";
constexpr std::string_view kReceived = "received";
constexpr std::string_view kCannotOpen = ": cannot open the trace file: ";

constexpr std::string_view kStopped = "tracing stopped: ";

std::string quoted(std::string_view bytes) { return '"' + escape_bytes(bytes) + '"'; }

std::string_view as_text(std::span<const std::uint8_t> chunk) {
  return {reinterpret_cast<const char*>(chunk.data()), chunk.size()};
}

}  // namespace

std::string escape_bytes(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    // Where char is signed, a byte such as 0xA4 is negative and c >> 4 would index before kHex.
    // The unsigned copy gives 10 and 4, written as \xa4.
    const auto b = static_cast<unsigned char>(c);
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      default:
        if (b >= 0x20 && b < 0x7F) {
          out += c;
        } else {
          out += "\\x";
          out += kHex[b >> 4];
          out += kHex[b & 0x0F];
        }
    }
  }
  return out;
}

std::string format_trace_time(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  const auto since_epoch = t.time_since_epoch();
  // floor keeps the milliseconds in 0..999 before the epoch too: -0.5 s becomes second -1 plus 500
  // ms, where a truncating cast would leave -500.
  const auto whole = floor<seconds>(since_epoch);
  const auto millis = duration_cast<milliseconds>(since_epoch - whole).count();
  const std::time_t seconds_value = static_cast<std::time_t>(whole.count());
  std::tm local{};
  localtime_r(&seconds_value, &local);
  char text[32];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  char result[48];
  std::snprintf(result, sizeof result, "%.*s.%03d", static_cast<int>(n), text,
                static_cast<int>(millis));
  return result;
}

std::unique_ptr<Trace> Trace::open(const std::string& path, std::string* problem) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (problem != nullptr) *problem = path + std::string(kCannotOpen) + std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<Trace>(UniqueFd(fd), [] { return std::chrono::system_clock::now(); });
}

Trace::Trace(UniqueFd fd, WallClock clock) : fd_(std::move(fd)), clock_(std::move(clock)) {}

Trace::~Trace() {
  // Members are destroyed after this body, so fd_ is still open for the last line.
  std::lock_guard lock(mutex_);
  write_pending();
}

void Trace::sent(std::string_view port, std::uint8_t byte) {
  std::lock_guard lock(mutex_);
  const auto now = clock_();
  // The gap counts from the last byte, not the first: bytes at 0, 99 and 198 ms stay one text,
  // while a gap of exactly 100 ms splits.
  if (!pending_.empty() && (port != pending_port_ || now - pending_last_ >= kPause)) {
    write_pending();
  }
  if (pending_.empty()) {
    pending_port_ = port;
    pending_since_ = now;
  }
  pending_ += static_cast<char>(byte);
  pending_last_ = now;
  if (byte == '\n') write_pending();
}

void Trace::received(std::string_view port, std::span<const std::uint8_t> chunk) {
  std::lock_guard lock(mutex_);
  write_pending();
  write_line(clock_(), port, std::string(kReceived) + ' ' + quoted(as_text(chunk)));
}

void Trace::note(std::string_view port, std::string_view text) {
  std::lock_guard lock(mutex_);
  write_pending();
  write_line(clock_(), port, text);
}

void Trace::write_pending() {
  if (pending_.empty()) return;
  write_line(pending_since_, pending_port_, std::string(kSent) + ' ' + quoted(pending_));
  // Cleared even when write_line has stopped writing, so old text cannot run into the next one.
  pending_.clear();
}

void Trace::write_line(std::chrono::system_clock::time_point at, std::string_view port,
                       std::string_view text) {
  if (write_error_ != 0) return;
  // The line is built whole first, so that it goes out in a single write_all call.
  std::string line = format_trace_time(at);
  line += ' ';
  line += port;
  line += ' ';
  line += text;
  line += '\n';
  write_error_ = text::write_all(fd_.get(), line).error;
}

std::string Trace::failure() const {
  std::lock_guard lock(mutex_);
  if (write_error_ == 0) return {};
  return std::string(kStopped) + std::strerror(write_error_);
}

}  // namespace km475
