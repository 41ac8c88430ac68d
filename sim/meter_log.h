#pragma once
// The km475-meter log (--log FILE): one line for every command line the meter hears, led by
// the local time and the line settings it came in at, the bytes escaped as in the serial trace:
//
//   2024-05-01 14:03:07.123 1200 8N1 "?S" not at the meter's speed
//   2024-05-01 14:03:10.130 2400 8N1 "?S"
//
// The file is opened for appending and each line is one write, so it can be followed.
#include <chrono>
#include <memory>
#include <string>

#include "pc/unique_fd.h"
#include "sim/simulated_meter.h"

namespace km475::sim {

// The log line (with its line feed) of a line heard at wall-clock moment `at`.
std::string meter_log_line(const HeardLine& heard, std::chrono::system_clock::time_point at);

class MeterLog {
 public:
  // Opens path for appending; nullptr with *problem set when it cannot be opened.
  static std::unique_ptr<MeterLog> open(const std::string& path, std::string* problem);
  explicit MeterLog(UniqueFd fd) : fd_(std::move(fd)) {}

  // Appends the line of heard, stamped now. False when the write fails.
  bool record(const HeardLine& heard);

 private:
  UniqueFd fd_;
};

}  // namespace km475::sim
