#pragma once
// The shared time axis of a plot: where its ticks go and how they are labelled, and the
// picture's title. Times are seconds of local wall-clock time counted from 1970-01-01 00:00
// with no time zone, so a library that formats them as UTC prints the report's own clock.
#include <cstdint>
#include <string>

namespace km475 {

inline constexpr std::int64_t kSecondsPerDay = 86400;

struct TimeAxis {
  double from;  // the axis' first and last time
  double to;
  double tick_s;       // seconds between labelled ticks
  int subticks;        // intervals between two labelled ticks
  std::string format;  // strftime-like label format
  double label_chars;  // characters of one label
};

// The axis for times first..last drawn `axis_px` pixels wide with characters `char_px` wide:
// the finest tick step whose labels stand apart by at least half a label. Clock times HH:MM
// (HH:MM:SS for steps under a minute) within one date; across dates the labels carry the
// date too, and only the date for steps of a day or more. A single time gets a few seconds
// either side.
TimeAxis choose_time_axis(std::int64_t first, std::int64_t last, double axis_px, double char_px);

// The date YYYY-MM-DD of a time.
std::string iso_date(std::int64_t t);

// The picture's title: the date of the report, or "FIRST to LAST" when it spans dates.
std::string date_span_title(std::int64_t first, std::int64_t last);

}  // namespace km475
