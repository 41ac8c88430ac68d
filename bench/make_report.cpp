// Writes a large model 3 report for the report benchmark with the run's own record writer:
// one record a second from 2026-12-20 00:00:00 on, a header block at each date change, readings
// that wander through every width (kilowatts and overloads now and then), the energy summed as
// the run does. Usage: make_report FILE BYTES
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "run/energy.h"
#include "run/report_file.h"

namespace {

constexpr int kModel = 3;
constexpr std::uint64_t kSecondsPerDay = 86400;
constexpr double kSecondsPerHour = 3600.0;

// A small deterministic generator: the same report every time.
class Wander {
 public:
  double next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state_ >> 11) / 9007199254740992.0;
  }

 private:
  std::uint64_t state_ = 475;
};

std::string fixed(double value, int decimals, const char* unit) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f%s", decimals, value, unit);
  return text;
}

km475::CalendarDate next_date(km475::CalendarDate d) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = d.year % 4 == 0 && (d.year % 100 != 0 || d.year % 400 == 0);
  const int days = kDays[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
  if (++d.day > days) {
    d.day = 1;
    if (++d.month > 12) {
      d.month = 1;
      ++d.year;
    }
  }
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FILE BYTES\n", argv[0]);
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  const auto bytes = std::strtoull(argv[2], nullptr, 10);
  km475::CalendarDate date{2026, 12, 20};
  Wander wander;
  double watthours = 0;
  std::uint64_t written = 0;
  std::string block;
  for (const std::string& piece : km475::header_block(kModel, date)) block += piece;
  for (std::uint64_t second = 0; written + block.size() < bytes; ++second) {
    const double time = static_cast<double>(second % kSecondsPerDay);
    if (second != 0 && time == 0) {
      date = next_date(date);
      for (const std::string& piece : km475::header_block(kModel, date)) block += piece;
    }
    const double volts = 100.0 + 20.0 * wander.next();
    const double amps = 0.05 + (wander.next() < 0.1 ? 100.0 : 9.0) * wander.next();
    const double pf = 0.5 + 0.5 * wander.next();
    const double watts = volts * amps * pf;
    const bool overload = wander.next() < 0.001;
    // Each text fits its reply window: at most six bytes before a two-letter unit.
    km475::Readings r;
    r.VOLT = overload ? "OL" : fixed(volts, 2, "");
    r.CURR = fixed(amps, amps < 5.0 ? 3 : 2, "");
    r.FUNC1 = overload          ? "OL WT"
              : watts >= 9999.5 ? fixed(watts / 1000.0, 2, "KWT")
                                : fixed(watts, watts < 999.95 ? 1 : 0, " WT");
    r.PF = fixed(pf, 3, "PF");
    r.VA = fixed(volts * amps, volts * amps < 1000 ? 1 : 0, "VA");
    const double vars = volts * amps * (1.0 - pf);
    r.VAR = fixed(vars, vars < 999.995 ? 2 : 1, "VR");
    r.FREQ = fixed(59.9 + 0.2 * wander.next(), 2, "Hz");
    watthours += watts / kSecondsPerHour;
    block +=
        km475::record_line(kModel, km475::TSTRING(time), r, km475::format_watthours(watthours));
    if (block.size() >= (1 << 20)) {
      std::fwrite(block.data(), 1, block.size(), out);
      written += block.size();
      block.clear();
    }
  }
  std::fwrite(block.data(), 1, block.size(), out);
  return std::fclose(out) == 0 ? 0 : 1;
}
