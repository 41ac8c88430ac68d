/*
 * Splits a moment into whole seconds, which the C library turns into local calendar fields and an
 * offset, and leftover milliseconds, then prints them as one stamp.
 */
#include "samples/local_time.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace km475 {
namespace {

constexpr long kSecondsPerMinute = 60;
constexpr long kMinutesPerHour = 60;
constexpr int kTmYearOrigin = 1900;  // std::tm counts years from 1900 and months from 0
constexpr int kTmMonthOrigin = 1;

}  // namespace

std::string format_local_time(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  // floor rounds down even before 1970, so the remainder stays within 0 to 999 ms: -0.25 s gives
  // -1 s and 750 ms.
  const auto whole = floor<seconds>(t.time_since_epoch());
  const auto millis = duration_cast<milliseconds>(t.time_since_epoch() - whole).count();
  const auto seconds_value = static_cast<std::time_t>(whole.count());
  std::tm local{};
  localtime_r(&seconds_value, &local);
  const long offset_minutes = local.tm_gmtoff / kSecondsPerMinute;
  // The sign is printed on its own: -210 minutes gives '-', then 210 / 60 = 03 and 210 % 60 = 30.
  const long magnitude = std::labs(offset_minutes);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02ld:%02ld",
                local.tm_year + kTmYearOrigin, local.tm_mon + kTmMonthOrigin, local.tm_mday,
                local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis),
                offset_minutes < 0 ? '-' : '+', magnitude / kMinutesPerHour,
                magnitude % kMinutesPerHour);
  return text;
}

}  // namespace km475
