#pragma once
// The plot of a report built while its records stream past: one channel of time buckets per
// chosen quantity, sized for the picture, so memory stays the buckets whatever the report's size.
#include <cstdint>
#include <vector>

#include "plot/picture.h"
#include "plot/quantities.h"
#include "plot/time_buckets.h"

namespace km475 {

class ReportPlot {
 public:
  ReportPlot(std::vector<Quantity> quantities, const PictureSize& size);

  // A record at local time `t`: `number(column)` gives a reading as an optional number
  // (nothing for an empty or overloaded reading).
  template <typename NumberOf>
  void add_record(std::int64_t t, NumberOf&& number) {
    buckets_.add_time(t);
    ++records_;
    for (std::size_t channel = 0; channel < quantities_.size(); ++channel) {
      if (const auto value = number(quantities_[channel].column)) {
        buckets_.add(t, channel, *value);
      }
    }
  }

  std::uint64_t records() const { return records_; }
  // The panels top to bottom in the order the quantities were chosen, titled by the report's
  // date span. Only when records() > 0; it refers to this object's buckets.
  Picture picture() const;

 private:
  std::vector<Quantity> quantities_;
  TimeBuckets buckets_;
  std::uint64_t records_ = 0;
};

}  // namespace km475
