#pragma once
// The serial trace (--trace FILE): one line per text sent, chunk received or line event, each
// led by the local time with milliseconds and the port's name.
//
//   2024-05-01 14:03:07.123 COM1 sent "?S;?W\n"
//   2024-05-01 14:03:07.201 COM1 received "110.0V 2.345A 0.950PF\n"
//   2024-05-01 14:03:09.002 COM2 /dev/ttyS1: no such device
//
// Sent bytes are collected into one text until the line feed that ends every transmission of
// the program, a pause of kPause between two bytes, a received chunk or another port's byte;
// received bytes are written as the chunk the device handed over. Bytes are escaped: \n, \r,
// \t, \\, \" and \xNN for every other byte outside printable ASCII. Each line is one write to a
// descriptor opened for appending, so the file can be followed while the program runs. A write
// that fails stops the trace (never the program); failure() then says why. Safe to call from the
// main program and the interrupt-delivery thread at once.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "pc/unique_fd.h"

namespace km475 {

class Trace {
 public:
  using WallClock = std::function<std::chrono::system_clock::time_point()>;
  // The silence between two sent bytes that ends a text without a line feed.
  static constexpr std::chrono::milliseconds kPause{100};

  // Opens path for appending (created with mode 0666 less the umask when missing). Returns
  // nullptr and sets *problem to a message naming the file when it cannot be opened.
  static std::unique_ptr<Trace> open(const std::string& path, std::string* problem);

  // Writes to fd (already open for appending), stamping lines with clock's readings.
  Trace(UniqueFd fd, WallClock clock);
  // Writes a text still being collected.
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  void sent(std::string_view port, std::uint8_t byte);
  void received(std::string_view port, std::span<const std::uint8_t> chunk);
  // A line event: opened, released, gone away, refused and why.
  void note(std::string_view port, std::string_view text);

  // Empty while every line has been written; after the first write that failed (a full disk,
  // the file size limit, a pipe without a reader) the trace writes nothing more and this says
  // why ("tracing stopped: File too large"), for the program to tell at its end.
  std::string failure() const;

 private:
  void write_pending();
  void write_line(std::chrono::system_clock::time_point at, std::string_view port,
                  std::string_view text);

  UniqueFd fd_;
  WallClock clock_;
  mutable std::mutex mutex_;
  int write_error_ = 0;  // the errno of the first failed write; 0 while none failed
  // The sent text being collected, its port and the moments of its first and last byte.
  std::string pending_;
  std::string pending_port_;
  std::chrono::system_clock::time_point pending_since_{};
  std::chrono::system_clock::time_point pending_last_{};
};

// bytes as the trace writes them: \n, \r, \t, \\, \" and \xNN outside printable ASCII.
std::string escape_bytes(std::string_view bytes);

// The local time of t as "YYYY-MM-DD HH:MM:SS.mmm".
std::string format_trace_time(std::chrono::system_clock::time_point t);

}  // namespace km475
