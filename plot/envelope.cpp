/*
 * Reduces one channel's buckets to a polyline in two passes. The first merges every bucket that
 * has values into the pixel column under the middle of its times; the second walks the columns
 * from left to right and emits one or two points for each that received something. Both passes
 * read min > max as "no values", which the infinite starting bounds give without a separate flag.
 */
#include "plot/envelope.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace km475 {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// One pixel column while buckets are gathered into it.
struct Column {
  ValueRange range{kInf, -kInf};
  double first_t = kInf;
  double last_t = -kInf;
};

}  // namespace

std::vector<PlotPoint> envelope(const TimeBuckets& buckets, std::size_t channel,
                                std::size_t columns) {
  std::vector<PlotPoint> line;
  if (!buckets.has_times() || columns == 0) {
    return line;
  }
  const auto first = static_cast<double>(buckets.first_time());
  const auto last = static_cast<double>(buckets.last_time());
  const double span = last - first;
  // Times are whole seconds, so a bucket of width 4 starting at 8 ends at 11, not 12.
  const double last_in_bucket = static_cast<double>(buckets.width() - 1);
  std::vector<Column> gathered(columns);
  for (std::size_t i = 0; i < buckets.capacity(); ++i) {
    const ValueRange& r = buckets.range(i, channel);
    if (r.min > r.max) {
      continue;
    }
    // The times a bucket holds lie within its span and within [first, last].
    const double from = std::max(first, static_cast<double>(buckets.bucket_start(i)));
    const double to = std::min(last, static_cast<double>(buckets.bucket_start(i)) + last_in_bucket);
    const double middle = (from + to) / 2;
    std::size_t c = 0;
    // With a single distinct time the division would be 0/0, so everything stays in column 0.
    if (span > 0) {
      // A middle equal to `last` would give index `columns`, hence the cap: over 0..3 with two
      // columns, time 2 gives 1.33, column 1, and time 3 gives 2, capped to 1.
      c = std::min(columns - 1, static_cast<std::size_t>((middle - first) / span *
                                                         static_cast<double>(columns)));
    }
    Column& column = gathered[c];
    column.range.min = std::min(column.range.min, r.min);
    column.range.max = std::max(column.range.max, r.max);
    column.first_t = std::min(column.first_t, from);
    column.last_t = std::max(column.last_t, to);
  }
  for (const Column& column : gathered) {
    if (column.range.min > column.range.max) {
      continue;
    }
    const double t = (column.first_t + column.last_t) / 2;
    const ValueRange& r = column.range;
    if (r.min == r.max) {
      line.push_back({t, r.min});
      continue;
    }
    // After a point at 20, a column of 5..30 starts with 30 (distance 10 against 15). The first
    // column and ties start with the min.
    const bool max_first =
        !line.empty() && std::abs(line.back().value - r.max) < std::abs(line.back().value - r.min);
    line.push_back({t, max_first ? r.max : r.min});
    line.push_back({t, max_first ? r.min : r.max});
  }
  return line;
}

ValueRange value_range(const std::vector<PlotPoint>& line) {
  ValueRange r{kInf, -kInf};
  for (const PlotPoint& p : line) {
    r.min = std::min(r.min, p.value);
    r.max = std::max(r.max, p.value);
  }
  return r;
}

}  // namespace km475
