#pragma once
// The local date-time of a moment as ISO 8601 with milliseconds and the UTC offset, as the
// samples file writes it: "2026-12-24T21:30:05.123+01:00" ("+00:00" for UTC). The offset is the
// one in force at that moment in the process's time zone (TZ), summer time included.
#include <chrono>
#include <string>

namespace km475 {

std::string format_local_time(std::chrono::system_clock::time_point t);

}  // namespace km475
