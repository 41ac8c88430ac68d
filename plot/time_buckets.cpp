/*
 * Keeps a min and max per channel and bucket in a grid of fixed size that is rebuilt whenever a
 * time falls outside it. A value's time goes through add_time first, which calls cover if needed,
 * and only then is its bucket computed. The width starts at one second and only doubles, and the
 * start stays a multiple of it, so each old bucket falls whole into one new bucket.
 */
#include "plot/time_buckets.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace km475 {
namespace {

// The neutral start for merging: any finite value replaces both ends, and min > max marks a bucket
// without values.
constexpr ValueRange kEmpty{std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};

// Floor division for negative times too.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

void merge(ValueRange& into, const ValueRange& from) {
  into.min = std::min(into.min, from.min);
  into.max = std::max(into.max, from.max);
}

}  // namespace

TimeBuckets::TimeBuckets(std::size_t capacity, std::size_t channels)
    : capacity_(capacity), channels_(channels), ranges_(capacity * channels, kEmpty) {
  // One bucket would not do: times -1 and 0 lie in different buckets at every width, so the
  // widening loop in cover could not settle.
  if (capacity < 2 || channels == 0) {
    throw std::invalid_argument("TimeBuckets needs at least 2 buckets and 1 channel");
  }
}

void TimeBuckets::add_time(std::int64_t t) {
  if (!seen_) {
    seen_ = true;
    first_ = last_ = start_ = t;
  }
  first_ = std::min(first_, t);
  last_ = std::max(last_, t);
  // The grid's end is exclusive. The whole span seen so far is passed on, so that a move keeps the
  // earlier times covered.
  if (t < start_ || t >= bucket_start(capacity_)) {
    cover(first_, last_);
  }
}

void TimeBuckets::add(std::int64_t t, std::size_t channel, double value) {
  add_time(t);
  const auto index = static_cast<std::size_t>((t - start_) / width_);
  ValueRange& r = ranges_[index * channels_ + channel];
  r.min = std::min(r.min, value);
  r.max = std::max(r.max, value);
}

void TimeBuckets::cover(std::int64_t lo, std::int64_t hi) {
  const auto buckets = static_cast<std::int64_t>(capacity_);
  std::int64_t width = width_;
  // With four buckets and times 10 and 100, width 16 gives 6 - 0, too many, and width 32 gives 3 -
  // 0, which fits.
  while (floor_div(hi, width) - floor_div(lo, width) >= buckets) {
    width *= 2;
  }
  const std::int64_t start = floor_div(lo, width) * width;
  std::vector<ValueRange> moved(ranges_.size(), kEmpty);
  for (std::size_t i = 0; i < capacity_; ++i) {
    const std::int64_t index = floor_div(bucket_start(i) - start, width);
    if (index < 0 || index >= buckets) {
      continue;  // an empty bucket outside [lo, hi]: nothing to carry over
    }
    for (std::size_t c = 0; c < channels_; ++c) {
      merge(moved[static_cast<std::size_t>(index) * channels_ + c], range(i, c));
    }
  }
  // The members change only now, because bucket_start and range in the loop above must still
  // describe the old grid.
  ranges_ = std::move(moved);
  width_ = width;
  start_ = start;
}

}  // namespace km475
