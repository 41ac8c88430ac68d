/*
 * Appends one text line per heard command line to a log file: open() yields the log or a message,
 * and record() stamps the time and writes what meter_log_line() builds.
 */
#include "sim/meter_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pc/trace.h"
#include "text/write_all.h"

namespace km475::sim {

namespace {

constexpr std::string_view kNotUnderstood = " not at the meter's speed";
// The process umask takes bits away from this when the file is created; a file that exists keeps
// its mode.
constexpr mode_t kLogMode = 0666;

}  // namespace

std::string meter_log_line(const HeardLine& heard, std::chrono::system_clock::time_point at) {
  return format_trace_time(at) + " " + describe(heard.line) + " \"" + escape_bytes(heard.text) +
         "\"" + std::string(heard.understood ? std::string_view{} : kNotUnderstood) + "\n";
}

std::unique_ptr<MeterLog> MeterLog::open(const std::string& path, std::string* problem) {
  // O_APPEND makes each write land at the file's current end, so earlier content stays.
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, kLogMode));
  if (!fd.valid()) {
    *problem = "cannot open the log " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<MeterLog>(std::move(fd));
}

bool MeterLog::record(const HeardLine& heard) {
  const std::string line = meter_log_line(heard, std::chrono::system_clock::now());
  return text::write_all(fd_.get(), line).ok();
}

}  // namespace km475::sim
