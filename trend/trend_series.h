#pragma once
// The watt readings of one run against the seconds since it began, in fixed memory.
//
// The time since the start is cut into kColumns columns of equal width; each column keeps the
// smallest, the largest and the last reading that fell into it, so a spike stays visible however
// far the run is compressed. The columns start kFirstColumnSeconds wide. A reading beyond the
// last column merges every pair of neighbouring columns into one (min of the mins, max of the
// maxes, the later last) and doubles the width, as often as it takes; the whole run is always
// held. Besides the columns the
// series keeps the latest reading, the smallest, the largest and the mean of all of them.
#include <array>
#include <cstddef>

namespace km475 {

class TrendSeries {
 public:
  static constexpr int kColumns = 1024;
  static constexpr double kFirstColumnSeconds = 0.125;

  struct Column {
    bool filled = false;  // a reading fell into it
    double min = 0.0;
    double max = 0.0;
    double last = 0.0;  // the latest reading of the column
  };

  // One reading at `elapsed_seconds` (0 or more) since the start. A reading that is not a finite
  // number is left out.
  void add(double elapsed_seconds, double watt);
  // Back to no readings at the first column width.
  void clear();

  bool empty() const { return count_ == 0; }
  std::size_t count() const { return count_; }
  double column_seconds() const { return column_seconds_; }
  // Columns from the first up to the one the latest reading fell into (0 when empty).
  int used_columns() const { return used_; }
  // A column, 0 <= index < kColumns.
  const Column& column(int index) const { return columns_[static_cast<std::size_t>(index)]; }
  double latest() const { return latest_; }
  double latest_elapsed() const { return latest_elapsed_; }
  double min() const { return min_; }
  double max() const { return max_; }
  double mean() const { return count_ == 0 ? 0.0 : sum_ / static_cast<double>(count_); }

 private:
  void merge_pairs();

  std::array<Column, kColumns> columns_{};
  double column_seconds_ = kFirstColumnSeconds;
  int used_ = 0;
  std::size_t count_ = 0;
  double latest_ = 0.0;
  double latest_elapsed_ = 0.0;
  double min_ = 0.0;
  double max_ = 0.0;
  double sum_ = 0.0;
};

}  // namespace km475
