/*
 * Writes the share of a file read as one line that is rewritten in place: look() decides by clock
 * and percent whether to write, and clear() blanks the line and resets it.
 */
#include "report_tool/progress_line.h"

#include <unistd.h>

#include "text/write_all.h"

namespace km475::report_tool {
namespace {

constexpr auto kQuietFor = std::chrono::seconds(1);

}  // namespace

// start_ is set by calling now_, so now_ must stay declared before it.
ProgressLine::ProgressLine(int fd, std::string name, std::uint64_t total, Now now)
    : fd_(fd),
      name_(std::move(name)),
      total_(total),
      now_(std::move(now)),
      start_(now_()),
      enabled_(total > 0 && ::isatty(fd) == 1) {}

void ProgressLine::look(std::uint64_t done) {
  if (now_() - start_ < kQuietFor) return;
  // Rounded down, so 429 of 1000 is 42; a file that grows while being read stays at 100.
  const auto percent = static_cast<int>(done >= total_ ? 100 : done * 100 / total_);
  if (percent == shown_percent_) return;
  shown_percent_ = percent;
  const std::string text = "km475-report: " + name_ + ": " + std::to_string(percent) + " %";
  shown_width_ = text.size();
  text::write_all(fd_, "\r" + text);  // a courtesy: a failed write is not an error
}

void ProgressLine::clear() {
  if (shown_width_ == 0) return;
  text::write_all(fd_, "\r" + std::string(shown_width_, ' ') + "\r");
  shown_width_ = 0;
  shown_percent_ = -1;
}

}  // namespace km475::report_tool
