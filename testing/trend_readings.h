#pragma once
// Watt readings for the trend chart's tests, and the series a run of them builds.
#include <vector>

#include "trend/trend_series.h"

namespace km475::testing {

struct TrendReading {
  double at;  // seconds into the run
  double watt;
};

inline TrendSeries series_of(const std::vector<TrendReading>& readings) {
  TrendSeries series;
  for (const TrendReading& reading : readings) series.add(reading.at, reading.watt);
  return series;
}

}  // namespace km475::testing
