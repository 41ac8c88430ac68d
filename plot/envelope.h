#pragma once
// What a panel draws of one channel: its min and max per pixel column, as one polyline.
#include <cstddef>
#include <vector>

#include "plot/time_buckets.h"

namespace km475 {

struct PlotPoint {
  double t;  // seconds of local wall-clock time
  double value;
};

// The buckets of `channel` reduced to `columns` equal columns between the first and the last
// time: per column with values a point at its min and one at its max (one point when they are
// equal), placed at the middle of the times that fell there, min or max first, whichever is
// nearer the point before, so a steady curve stays a line and a spike a vertical stroke.
std::vector<PlotPoint> envelope(const TimeBuckets& buckets, std::size_t channel,
                                std::size_t columns);

// The lowest and highest value of a polyline (min > max when it is empty).
ValueRange value_range(const std::vector<PlotPoint>& line);

}  // namespace km475
