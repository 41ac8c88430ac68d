/*
 * Takes in a report one record at a time and turns the gathered figures into text at the end. For
 * each record, add() hands the time since the previous one to add_spacing(), which counts it by
 * length and keeps the longest few, and hands the reading texts to add_value(), which keeps
 * running extremes and a sum. The median is known only after the last record, so text() works it
 * out from the counts and then derives the gap threshold from it.
 */
#include "report_tool/summary.h"

#include <algorithm>
#include <cstdio>

namespace km475::report_tool {
namespace {

constexpr double kGapFactor = 1.5;

// A record kept beyond the reader's next call: its time without its texts.
ReportRecord moment_of(const ReportRecord& record) {
  ReportRecord moment;
  moment.line = record.line;
  moment.date = record.date;
  moment.seconds_of_day = record.seconds_of_day;
  return moment;
}

// Digits after the point: "111.26" gives 6 - 3 - 1 = 2, and "110" without a point gives 0.
std::size_t decimals_of(std::string_view number) {
  const std::size_t point = number.find('.');
  return point == std::string_view::npos ? 0 : number.size() - point - 1;
}

// The g format drops trailing zeros, so a median of 5 prints as "5" and one of 1.5 as "1.5".
std::string seconds_text(double seconds) {
  char text[64];
  std::snprintf(text, sizeof text, "%.10g", seconds);
  return text;
}

}  // namespace

Summary::Summary(ReportFamily family)
    : family_(family),
      columns_(columns_of_family(family)),
      dense_spacings_(static_cast<std::size_t>(kDenseSpacings)) {}

void Summary::add(const ReportRecord& record) {
  if (records_ == 0) {
    first_ = moment_of(record);
  } else {
    // Must run before last_ is replaced below: both the difference and the start of a stored gap
    // are taken from the previous record.
    add_spacing(record.local_seconds() - last_.local_seconds(), record);
  }
  ++records_;
  last_ = moment_of(record);
  for (const Column column : columns_) {
    if (column != Column::kEnergy) add_value(column, record.text(column));
  }
  // Overwritten by each record, even with an empty text, so an earlier figure never stands in for
  // a last record that has none.
  last_energy_.assign(record.text(Column::kEnergy));
}

void Summary::add_value(Column column, std::string_view text) {
  number_.clear();
  // An empty text or an overload such as "OLV" leaves the column untouched, so the mean divides
  // only by the records that gave a number.
  if (append_reading_number(number_, text, column) || number_.empty()) return;
  const double value = plain_number_value(number_);
  ColumnStats& s = stats_[static_cast<std::size_t>(column)];
  // The count test lets the first value in whatever its size; against the initial 0 alone, a
  // column of positive readings would keep a minimum of 0.
  if (s.count == 0 || value < s.min) {
    s.min = value;
    s.min_text = number_;
  }
  if (s.count == 0 || value > s.max) {
    s.max = value;
    s.max_text = number_;
  }
  ++s.count;
  s.sum += value;
  s.decimals = std::max(s.decimals, decimals_of(number_));
}

void Summary::add_spacing(std::int64_t seconds, const ReportRecord& record) {
  if (seconds >= 0 && seconds < kDenseSpacings) {
    ++dense_spacings_[static_cast<std::size_t>(seconds)];
  } else {
    ++other_spacings_[seconds];
  }
  // A spacing that only equals the shortest kept one is dropped, so among equals the earlier
  // stays. With 100, 15 and 5 kept, another 5 changes nothing, while another 15 pushes out the 5
  // and goes in after the first 15.
  if (longest_.size() == kLongestGaps && seconds <= longest_.back().seconds) return;
  if (longest_.size() == kLongestGaps) longest_.pop_back();
  const Gap gap{seconds, last_, moment_of(record)};
  longest_.insert(
      std::upper_bound(longest_.begin(), longest_.end(), gap,
                       [](const Gap& a, const Gap& b) { return a.seconds > b.seconds; }),
      gap);
}

// The n-th smallest spacing, counted from 0.
std::int64_t Summary::nth_spacing(std::uint64_t n) const {
  std::uint64_t seen = 0;
  auto other = other_spacings_.begin();
  // The map is sorted, so its negative keys come first, then the array, then the keys above an
  // hour. The iterator stops at the first key that is not negative and the last loop goes on from
  // there.
  for (; other != other_spacings_.end() && other->first < 0; ++other) {
    seen += other->second;
    if (n < seen) return other->first;
  }
  for (std::size_t s = 0; s < dense_spacings_.size(); ++s) {
    seen += dense_spacings_[s];
    if (n < seen) return static_cast<std::int64_t>(s);
  }
  for (; other != other_spacings_.end(); ++other) {
    seen += other->second;
    if (n < seen) return other->first;
  }
  // Reached only when n is not below the number of spacings; text() asks for at most that number
  // less one.
  return 0;
}

std::string Summary::gaps_line(double median) const {
  const double threshold = kGapFactor * median;
  std::uint64_t gaps = 0;
  for (std::size_t s = 0; s < dense_spacings_.size(); ++s) {
    if (static_cast<double>(s) > threshold) gaps += dense_spacings_[s];
  }
  for (const auto& [seconds, count] : other_spacings_) {
    if (static_cast<double>(seconds) > threshold) gaps += count;
  }
  std::string line = "gaps: " + std::to_string(gaps);
  std::string longest;
  for (const Gap& gap : longest_) {
    // The list runs from longest to shortest, so the first entry at or below the threshold ends
    // it. It may hold ordinary spacings, which are cut off here.
    if (static_cast<double>(gap.seconds) <= threshold) break;
    longest += (longest.empty() ? " (longest " : "; ") + std::to_string(gap.seconds) + " s from " +
               gap.from.iso_time() + " to " + gap.to.iso_time();
  }
  if (!longest.empty()) line += longest + ")";
  return line + "\n";
}

std::string Summary::column_line(Column column) const {
  const ColumnStats& s = stats_[static_cast<std::size_t>(column)];
  std::string line(column_name(column));
  if (s.count == 0) return line + ": none\n";
  char mean[64];
  std::snprintf(mean, sizeof mean, "%.*Lf", static_cast<int>(s.decimals),
                s.sum / static_cast<long double>(s.count));
  return line + ": min " + s.min_text + " mean " + mean + " max " + s.max_text + "\n";
}

std::string Summary::text(std::uint64_t damaged_lines) const {
  std::string out = "family: " + std::string(family_name(family_)) + "\n";
  out += "records: " + std::to_string(records_) + "\n";
  if (records_ == 0) {
    out += "no records\n";
  } else {
    out += "first: " + first_.iso_time() + "\n";
    out += "last: " + last_.iso_time() + "\n";
    out += "span_s: " + std::to_string(last_.local_seconds() - first_.local_seconds()) + "\n";
    if (records_ < 2) {
      out += "spacing_s: none\ngaps: 0\n";
    } else {
      // N records have N - 1 spacings. For an odd number both indexes are the same, 3 and 3 for
      // seven; for an even number they are the two middle ones, 1 and 2 for four, and the median
      // is their mean.
      const std::uint64_t spacings = records_ - 1;
      const double median = (static_cast<double>(nth_spacing((spacings - 1) / 2)) +
                             static_cast<double>(nth_spacing(spacings / 2))) /
                            2;
      out += "spacing_s: " + seconds_text(median) + "\n";
      out += gaps_line(median);
    }
    for (const Column column : columns_) {
      if (column != Column::kEnergy) out += column_line(column);
    }
    const ReadingValue energy = reading_value(last_energy_, Column::kEnergy);
    out += "energy_Wh: " +
           (energy.overload         ? std::string("overload")
            : energy.number.empty() ? std::string("none")
                                    : energy.number) +
           "\n";
  }
  out += "damaged_lines: " + std::to_string(damaged_lines) + "\n";
  return out;
}

}  // namespace km475::report_tool
