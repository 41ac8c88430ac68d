#pragma once
// The progress of a long command on standard error: after about a second, and only on a
// terminal, one line "km475-report: NAME: 42 %" rewritten in place as the file is read, and
// cleared at the end so the terminal is left as it was.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace km475::report_tool {

class ProgressLine {
 public:
  using Now = std::function<std::chrono::steady_clock::time_point()>;

  // Writes to fd when it is a terminal; total 0 means the size is unknown (a pipe) or no line
  // is wanted: no line.
  ProgressLine(int fd, std::string name, std::uint64_t total,
               Now now = std::chrono::steady_clock::now);
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  ~ProgressLine() { clear(); }

  // Called often: looks at the clock every few thousand calls only.
  void update(std::uint64_t done) {
    if (enabled_ && ++calls_ % kCallsPerLook == 0) look(done);
  }
  void clear();

  // For tests: a terminal or not, whatever fd is.
  void set_terminal(bool terminal) { enabled_ = terminal && total_ > 0; }

 private:
  static constexpr std::uint64_t kCallsPerLook = 4096;
  void look(std::uint64_t done);

  int fd_;
  std::string name_;
  std::uint64_t total_;
  Now now_;
  std::chrono::steady_clock::time_point start_;
  bool enabled_;
  std::uint64_t calls_ = 0;
  int shown_percent_ = -1;
  std::size_t shown_width_ = 0;
};

}  // namespace km475::report_tool
