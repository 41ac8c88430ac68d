#pragma once
// The trend chart of a series as lines of text for a panel of rows x cols characters:
//
//   title
//     290 |        ⡠⠤⠒⠉            plot rows: the y axis's high end labelled on the first, its
//         |   ⢀⠤⠊                  low end on the last; each dot column the min to max of the
//     250 |⠤⠒⠉                     readings of its span of time
//         +0s ---------------- 4m16s   the x axis: from the start to the span the width holds
//   latest 271.4 W  min 250.1 W  mean 260.3 W  max 280.0 W   (flowed into lines as wide as the
//   panel) energy 12.345 Wh
//
// The x axis holds columns_per_dot() of the series's columns per dot column, so it doubles its
// span when the run outgrows it and is otherwise steady. The line is the watt figure as the
// energy is integrated from it: each figure holds until the next reading, so a dot column with
// no reading of its own shows the figure held, and one with readings spans from the figure held
// before them to their min and max. Without a reading the chart is the title
// and "No reading yet.". Every line is exactly cols characters; there are exactly rows lines.
#include <string>
#include <string_view>
#include <vector>

#include "trend/trend_series.h"

namespace km475 {

using ChartLines = std::vector<std::u32string>;

// What one dot column of the plot shows: the values from low to high, or nothing.
struct DotSpan {
  bool drawn = false;
  double low = 0.0;
  double high = 0.0;
  friend bool operator==(const DotSpan&, const DotSpan&) = default;
};
// The dot columns of a plot `width` dot columns wide at `group` of the series's columns each,
// from the start up to the column of the latest reading.
std::vector<DotSpan> dot_spans(const TrendSeries& series, int group, int width);

ChartLines render_chart(const TrendSeries& series, std::string_view title, double watthours,
                        int rows, int cols, bool unicode);
// Lines of plain text, each cut or padded with blanks to cols, padded with blank lines to rows.
ChartLines text_lines(const std::vector<std::string>& texts, int rows, int cols);
// The statistics fields ("latest 271.4 W", "min ...", "mean ...", "max ...") joined by two
// blanks into as few lines of at most `width` characters as they take.
std::vector<std::string> statistics_lines(const TrendSeries& series, int width);

}  // namespace km475
