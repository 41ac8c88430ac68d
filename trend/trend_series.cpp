/*
 * Sorts readings into time columns of equal width, halving the resolution whenever a reading lies
 * beyond the last column. The overall statistics are kept apart from the columns, so merging does
 * not alter them.
 */
#include "trend/trend_series.h"

#include <algorithm>
#include <cmath>

namespace km475 {
namespace {

// Adds a later part (a reading, or a column's readings) to a column.
void widen(TrendSeries::Column& column, const TrendSeries::Column& later) {
  if (!column.filled) {
    column = later;
    return;
  }
  column.min = std::min(column.min, later.min);
  column.max = std::max(column.max, later.max);
  column.last = later.last;
}

}  // namespace

void TrendSeries::add(double elapsed_seconds, double watt) {
  // A single NaN would stay in sum_ and spoil the mean until clear().
  if (!std::isfinite(elapsed_seconds) || !std::isfinite(watt)) return;
  const double elapsed = std::max(elapsed_seconds, 0.0);
  while (elapsed / column_seconds_ >= kColumns) merge_pairs();
  const int index = std::min(static_cast<int>(elapsed / column_seconds_), kColumns - 1);
  widen(columns_[static_cast<std::size_t>(index)], {true, watt, watt, watt});
  used_ = std::max(used_, index + 1);

  min_ = count_ == 0 ? watt : std::min(min_, watt);
  max_ = count_ == 0 ? watt : std::max(max_, watt);
  sum_ += watt;
  ++count_;
  latest_ = watt;
  latest_elapsed_ = elapsed;
}

void TrendSeries::clear() { *this = TrendSeries{}; }

void TrendSeries::merge_pairs() {
  for (int i = 0; i < kColumns / 2; ++i) {
    Column merged;
    for (const Column& half : {columns_[static_cast<std::size_t>(2 * i)],
                               columns_[static_cast<std::size_t>(2 * i + 1)]}) {
      // An empty half holds zeros, which would pull a positive minimum down to 0.
      if (half.filled) widen(merged, half);
    }
    // Writing in place is sound going upwards: pair i is read before column i is written, and
    // later pairs lie above it.
    columns_[static_cast<std::size_t>(i)] = merged;
  }
  std::fill(columns_.begin() + kColumns / 2, columns_.end(), Column{});
  // Rounded up: 3 used columns become 2, the second from a half-used pair.
  used_ = (used_ + 1) / 2;
  column_seconds_ *= 2.0;
}

}  // namespace km475
