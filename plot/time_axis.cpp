/*
 * Chooses the tick step and label format of a time axis and turns times into dates for the title.
 * The choice walks a table of steps from fine to coarse, works out the label each step would need,
 * and stops at the first step whose ticks leave room for it. Dates come from dividing the seconds
 * by the length of a day, so no time zone takes part.
 */
#include "plot/time_axis.h"

#include <array>
#include <chrono>
#include <cstdio>

namespace km475 {
namespace {

// One entry of the step table, which must stay in ascending order because the search takes the
// first step that fits.
struct Step {
  std::int64_t seconds;
  int subticks;
};

constexpr std::int64_t kMinute = 60;
constexpr std::int64_t kHour = 3600;

// Steps a person reads easily, each with subticks that fall on round times.
constexpr std::array<Step, 25> kSteps{{
    {1, 1},
    {2, 2},
    {5, 5},
    {10, 2},
    {15, 3},
    {30, 3},
    {kMinute, 2},
    {2 * kMinute, 2},
    {5 * kMinute, 5},
    {10 * kMinute, 2},
    {15 * kMinute, 3},
    {30 * kMinute, 3},
    {kHour, 2},
    {2 * kHour, 2},
    {3 * kHour, 3},
    {6 * kHour, 6},
    {12 * kHour, 2},
    {kSecondsPerDay, 4},
    {2 * kSecondsPerDay, 2},
    {7 * kSecondsPerDay, 7},
    {14 * kSecondsPerDay, 2},
    {28 * kSecondsPerDay, 4},
    {56 * kSecondsPerDay, 2},
    {112 * kSecondsPerDay, 4},
    {364 * kSecondsPerDay, 4},
}};

// A span of a single time still needs an axis of some width.
constexpr std::int64_t kLonePadding = 5;

// Rounds down for times before 1970 too: -1 gives (-1 - 86400 + 1) / 86400 = -1, where plain
// division would give day 0.
std::int64_t day_of(std::int64_t t) {
  return t >= 0 ? t / kSecondsPerDay : (t - kSecondsPerDay + 1) / kSecondsPerDay;
}

std::string label_format(std::int64_t step, bool across_dates) {
  if (step >= kSecondsPerDay) {
    return "%Y-%m-%d";
  }
  const char* clock = step < kMinute ? "%H:%M:%S" : "%H:%M";
  return across_dates ? std::string("%m-%d ") + clock : std::string(clock);
}

// Characters of a label in `format` ("%Y" is four digits, every other field two).
double label_chars(const std::string& format) {
  double chars = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      // The increment also skips the field's letter, so "%m-%d %H:%M" counts 2+1+2+1+2+1+2 = 11.
      chars += format[++i] == 'Y' ? 4 : 2;
    } else {
      chars += 1;
    }
  }
  return chars;
}

}  // namespace

TimeAxis choose_time_axis(std::int64_t first, std::int64_t last, double axis_px, double char_px) {
  // Must come before the span is computed, which would otherwise be zero and is divided by below.
  // A lone 1000 becomes 995 to 1005; one within five seconds of midnight can reach into the other
  // date and so gets labels with dates.
  if (last <= first) {
    first -= kLonePadding;
    last = first + 2 * kLonePadding;
  }
  const bool across_dates = day_of(first) != day_of(last);
  const auto span = static_cast<double>(last - first);
  // The coarsest step stands when no step in the table leaves enough room.
  Step chosen = kSteps.back();
  std::string format = label_format(chosen.seconds, across_dates);
  for (const Step& step : kSteps) {
    const std::string candidate = label_format(step.seconds, across_dates);
    const double gap_px = static_cast<double>(step.seconds) / span * axis_px;
    // The width is that of this step's own label, as the format changes along the table. With 10
    // px characters "%H:%M" needs 1.5 * 5 * 10 = 75 px; over 19980 s on 900 px, 900 s gives about
    // 40 px and 1800 s about 81, so 1800 is taken.
    if (gap_px >= 1.5 * label_chars(candidate) * char_px) {
      chosen = step;
      format = candidate;
      break;
    }
  }
  return {static_cast<double>(first),
          static_cast<double>(last),
          static_cast<double>(chosen.seconds),
          chosen.subticks,
          format,
          label_chars(format)};
}

std::string iso_date(std::int64_t t) {
  const std::chrono::sys_days day{std::chrono::days{day_of(t)}};
  const std::chrono::year_month_day date{day};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

std::string date_span_title(std::int64_t first, std::int64_t last) {
  const std::string from = iso_date(first);
  const std::string to = iso_date(last);
  return from == to ? from : from + " to " + to;
}

}  // namespace km475
