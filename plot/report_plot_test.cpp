// Records go into the chosen quantities' channels; the picture has their panels in order.
#include "plot/report_plot.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "plot/envelope.h"
#include "plot/time_axis.h"
#include "readings/report_reader.h"

namespace km475 {
namespace {

using Readings = std::map<Column, double>;

void add(ReportPlot& plot, std::int64_t t, const Readings& readings) {
  plot.add_record(t, [&](Column c) -> std::optional<double> {
    const auto found = readings.find(c);
    return found == readings.end() ? std::nullopt : std::optional<double>(found->second);
  });
}

// Each panel draws its own quantity; a reading the record lacks is no point, never a zero.
TEST(ReportPlot, PanelsDrawTheirQuantitiesInOrder) {
  std::string error;
  ReportPlot plot(*parse_quantities("WH,V", error), {800, 600});
  const std::int64_t day = days_since_epoch({2026, 12, 24}) * kSecondsPerDay;
  add(plot, day + 100, {{Column::kVolt, 110.0}, {Column::kEnergy, 1.5}, {Column::kWatt, 9.0}});
  add(plot, day + 200, {{Column::kEnergy, 2.5}});  // voltage overloaded
  add(plot, day + 86400 + 300, {{Column::kVolt, 111.0}, {Column::kEnergy, 3.5}});
  EXPECT_EQ(plot.records(), 3u);
  const Picture picture = plot.picture();
  EXPECT_EQ(picture.title, "2026-12-24 to 2026-12-25");
  ASSERT_EQ(picture.panels.size(), 2u);
  EXPECT_EQ(picture.panels[0].axis_title, "Energy (Wh)");
  EXPECT_EQ(picture.panels[1].axis_title, "Voltage (V)");
  const auto energy = envelope(*picture.buckets, picture.panels[0].channel, 1000);
  const auto volt = envelope(*picture.buckets, picture.panels[1].channel, 1000);
  EXPECT_EQ(energy.size(), 3u);
  ASSERT_EQ(volt.size(), 2u);
  EXPECT_EQ(value_range(volt).min, 110.0);
  EXPECT_EQ(value_range(volt).max, 111.0);
}

// Records without any chosen reading still make the time span.
TEST(ReportPlot, RecordsWithoutReadingsKeepTheSpan) {
  std::string error;
  ReportPlot plot(*parse_quantities("HZ", error), {800, 600});
  add(plot, 1000, {});
  add(plot, 5000, {{Column::kWatt, 5.0}});
  EXPECT_EQ(plot.records(), 2u);
  const Picture picture = plot.picture();
  EXPECT_EQ(picture.buckets->first_time(), 1000);
  EXPECT_EQ(picture.buckets->last_time(), 5000);
  EXPECT_TRUE(envelope(*picture.buckets, 0, 100).empty());
}

}  // namespace
}  // namespace km475
