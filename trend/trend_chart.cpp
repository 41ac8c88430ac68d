/*
 * Lays out a series as fixed-width text, from the title down through plot, x axis and statistics
 * to the energy line. The statistics are flowed first, because their line count and the width of
 * the axis labels decide how much room the plot gets. The series is then reduced to one low-high
 * span per dot column, drawn into a raster as vertical lines and read back cell by cell. Each line
 * is cut or padded as it is added, and the line count is settled last.
 */
#include "trend/trend_chart.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "text/text_ops.h"
#include "trend/chart_scale.h"
#include "trend/dot_raster.h"

namespace km475 {
namespace {

constexpr std::string_view kNoReading = "No reading yet.";
constexpr std::string_view kAxisStart = "0s";
constexpr std::string_view kFieldGap = "  ";
constexpr std::string_view kWattUnit = " W";
constexpr std::string_view kEnergyLabel = "energy ";
constexpr std::string_view kEnergyUnit = " Wh";
constexpr int kEnergyDecimals = 3;
constexpr char kYAxis = '|';
constexpr char kOrigin = '+';
constexpr char kXAxis = '-';

// Each byte becomes one character, so the text has to be ASCII.
std::u32string widened(std::string_view text) { return {text.begin(), text.end()}; }

std::u32string fitted(std::u32string line, int cols) {
  line.resize(static_cast<std::size_t>(std::max(cols, 0)), U' ');
  return line;
}

// The dot row (0 at the top of `height` rows) of a value on the axis.
int dot_row(double value, const AxisRange& axis, int height) {
  // Needs axis.low < axis.high, which y_axis_range provides.
  const double share = (value - axis.low) / (axis.high - axis.low);
  // Scaling by height - 1 puts the axis ends on the outermost rows. With 12 rows, 150 on an axis
  // from 100 to 200 is 5.5, rounded to 6 from the bottom, which is row 5 from the top.
  const long from_bottom = std::lround(std::clamp(share, 0.0, 1.0) * (height - 1));
  return height - 1 - static_cast<int>(from_bottom);
}

void plot(const std::vector<DotSpan>& spans, const AxisRange& axis, DotRaster& raster) {
  for (std::size_t x = 0; x < spans.size(); ++x) {
    if (!spans[x].drawn) continue;
    // Rows count downwards, so the high value gives the top of the line.
    raster.vertical_line(static_cast<int>(x), dot_row(spans[x].high, axis, raster.height()),
                         dot_row(spans[x].low, axis, raster.height()));
  }
}

std::string x_axis_text(double span_seconds, int width) {
  const std::string end = format_span(span_seconds);
  // The 2 stands for the blanks around the dashes: a width of 35 with "0s" and "9s" leaves 29.
  // With no room for a dash, the end label is dropped too.
  const int dashes = width - static_cast<int>(kAxisStart.size() + end.size()) - 2;
  if (dashes < 1) return std::string(kAxisStart);
  return std::string(kAxisStart) + ' ' + std::string(static_cast<std::size_t>(dashes), kXAxis) +
         ' ' + end;
}

std::string energy_line(double watthours) {
  return std::string(kEnergyLabel) + format_fixed(watthours, kEnergyDecimals) +
         std::string(kEnergyUnit);
}

}  // namespace

std::vector<DotSpan> dot_spans(const TrendSeries& series, int group, int width) {
  std::vector<DotSpan> spans;
  std::optional<double> held;  // the figure that holds since the last reading
  for (int x = 0; x * group < series.used_columns() && x < width; ++x) {
    DotSpan span;
    // Starting from the held figure joins this column to the one before, so a jump shows as an
    // unbroken vertical line.
    if (held) span = {true, *held, *held};
    for (int i = x * group; i < std::min((x + 1) * group, series.used_columns()); ++i) {
      const TrendSeries::Column& column = series.column(i);
      if (!column.filled) continue;
      span.low = span.drawn ? std::min(span.low, column.min) : column.min;
      span.high = span.drawn ? std::max(span.high, column.max) : column.max;
      span.drawn = true;
      // The held figure is the last reading, not an extreme. In groups of 2, columns of 4, 8,
      // three empty ones and then 6 give the spans 4-8, 8-8 and 6-8.
      held = column.last;
    }
    spans.push_back(span);
  }
  return spans;
}

ChartLines text_lines(const std::vector<std::string>& texts, int rows, int cols) {
  ChartLines lines;
  for (int row = 0; row < rows; ++row) {
    const std::size_t index = static_cast<std::size_t>(row);
    lines.push_back(fitted(index < texts.size() ? widened(texts[index]) : U"", cols));
  }
  return lines;
}

std::vector<std::string> statistics_lines(const TrendSeries& series, int width) {
  const std::string unit(kWattUnit);
  const std::vector<std::string> fields = {
      "latest " + format_watts(series.latest()) + unit, "min " + format_watts(series.min()) + unit,
      "mean " + format_watts(series.mean()) + unit, "max " + format_watts(series.max()) + unit};
  std::vector<std::string> lines;
  for (const std::string& field : fields) {
    const std::size_t joined = lines.empty() ? 0 : lines.back().size() + kFieldGap.size();
    // A field wider than the width still gets a line of its own, which render_chart later cuts.
    if (!lines.empty() && joined + field.size() <= static_cast<std::size_t>(width)) {
      lines.back() += std::string(kFieldGap) + field;
    } else {
      lines.push_back(field);
    }
  }
  return lines;
}

ChartLines render_chart(const TrendSeries& series, std::string_view title, double watthours,
                        int rows, int cols, bool unicode) {
  // Returns before the statistics and the axis are worked out, as they need readings.
  if (series.empty()) return text_lines({std::string(title), std::string(kNoReading)}, rows, cols);

  const std::vector<std::string> statistics = statistics_lines(series, cols);
  // With 8 rows and two statistics lines, 3 rows are left for the plot. The result can be negative
  // on a small panel, which the check below handles by leaving out the plot and its x axis.
  const int plot_rows = rows - 3 - static_cast<int>(statistics.size());  // title, x axis, energy
  const AxisRange axis = y_axis_range(series.min(), series.max());
  const std::string high = format_fixed(axis.high, axis.decimals);
  const std::string low = format_fixed(axis.low, axis.decimals);
  const std::size_t label_width = std::max(high.size(), low.size());
  const int plot_cols = cols - static_cast<int>(label_width) - 2;  // " |" after the label

  ChartLines lines{fitted(widened(title), cols)};
  if (plot_rows >= 1 && plot_cols >= 1) {
    DotRaster raster(plot_cols, plot_rows);
    // Grouping counts dot columns, two to a character, so it takes the raster's width and not
    // plot_cols.
    const int group = columns_per_dot(series.used_columns(), raster.width());
    plot(dot_spans(series, group, raster.width()), axis, raster);
    for (int row = 0; row < plot_rows; ++row) {
      // With a single plot row the high label wins and the low one is not shown.
      const std::string label = row == 0 ? high : row == plot_rows - 1 ? low : "";
      std::u32string line = widened(text::right_aligned(label, label_width) + ' ' + kYAxis);
      for (int col = 0; col < plot_cols; ++col) line += raster.cell(col, row, unicode);
      lines.push_back(fitted(std::move(line), cols));
    }
    // The span covers the full plot width, not just the part with readings: 70 dot columns of one
    // 0.125 s column each make 8.75 s, labelled "9s".
    const double span = raster.width() * group * series.column_seconds();
    lines.push_back(fitted(
        widened(std::string(label_width + 1, ' ') + kOrigin + x_axis_text(span, plot_cols)), cols));
  }
  for (const std::string& line : statistics) lines.push_back(fitted(widened(line), cols));
  lines.push_back(fitted(widened(energy_line(watthours)), cols));
  // Fills up with blank lines or drops lines from the bottom, so on a panel too short for
  // everything the title is the last to go.
  lines.resize(static_cast<std::size_t>(std::max(rows, 0)), fitted(U"", cols));
  return lines;
}

}  // namespace km475
