#pragma once
// Min/max per time bucket for several channels at once, built in one pass over records whose
// time range is not known in advance (a report read from a pipe, a date set back mid-run).
//
// Times are whole seconds of local wall-clock time. The grid holds a fixed number of buckets,
// each `width()` seconds wide, starting at a multiple of the width. A time outside the grid
// doubles the width (pairs of buckets merge, which loses nothing of a min or a max) until the
// grid covers every time seen, then moves its start so the new time fits. Memory is the
// buckets alone, whatever the number of records; a bucket keeps the exact min and max of what
// fell in it, so a single spike survives any amount of merging.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace km475 {

// The lowest and highest value of one channel in one span of time.
struct ValueRange {
  double min;
  double max;
};

class TimeBuckets {
 public:
  // `capacity` buckets (at least 2) for `channels` channels.
  TimeBuckets(std::size_t capacity, std::size_t channels);

  // Records that `channel` had `value` at time `t`.
  void add(std::int64_t t, std::size_t channel, double value);
  // Takes time `t` into the span without a value (a record whose readings are all missing).
  void add_time(std::int64_t t);

  // False until a first time was added.
  bool has_times() const { return seen_; }
  // The earliest and latest time added (meaningful when has_times()).
  std::int64_t first_time() const { return first_; }
  std::int64_t last_time() const { return last_; }
  std::int64_t width() const { return width_; }
  std::size_t capacity() const { return capacity_; }
  std::size_t channels() const { return channels_; }
  // The start time of bucket `index`.
  std::int64_t bucket_start(std::size_t index) const {
    return start_ + static_cast<std::int64_t>(index) * width_;
  }
  // The range of `channel` in bucket `index`; min > max when nothing fell there.
  const ValueRange& range(std::size_t index, std::size_t channel) const {
    return ranges_[index * channels_ + channel];
  }

 private:
  // Widens and moves the grid until it covers [lo, hi].
  void cover(std::int64_t lo, std::int64_t hi);

  std::size_t capacity_;
  std::size_t channels_;
  std::int64_t width_ = 1;
  std::int64_t start_ = 0;
  std::int64_t first_ = 0;
  std::int64_t last_ = 0;
  bool seen_ = false;
  std::vector<ValueRange> ranges_;  // capacity_ x channels_, bucket-major
};

}  // namespace km475
