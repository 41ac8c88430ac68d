// The streaming min/max grid: every bucket holds exactly the min and max of the times in its
// span, whatever order the times come in and however often the grid widened.
#include "plot/time_buckets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace km475 {
namespace {

struct Sample {
  std::int64_t t;
  double value;
};

// Samples whose value is a function of their time, in the given order.
std::vector<Sample> samples(std::vector<std::int64_t> times) {
  std::vector<Sample> out;
  for (std::int64_t t : times) {
    out.push_back({t, static_cast<double>((t * 7919) % 1000)});
  }
  return out;
}

std::vector<std::int64_t> range(std::int64_t from, std::int64_t to, std::int64_t step) {
  std::vector<std::int64_t> out;
  for (std::int64_t t = from; step > 0 ? t <= to : t >= to; t += step) {
    out.push_back(t);
  }
  return out;
}

std::vector<std::int64_t> join(std::vector<std::int64_t> a, const std::vector<std::int64_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct GridCase {
  const char* name;
  std::size_t capacity;
  std::vector<Sample> input;
  std::int64_t width;  // the width the grid ends with
};

class TimeBucketsGrid : public ::testing::TestWithParam<GridCase> {};

// Each bucket's range is the min and max of exactly the samples within its span, the grid
// covers the first and the last time, and it widened no more than it had to.
TEST_P(TimeBucketsGrid, KeepsTheExactRangeOfEveryBucket) {
  const GridCase& c = GetParam();
  TimeBuckets buckets(c.capacity, 2);
  for (const Sample& s : c.input) {
    buckets.add(s.t, 1, s.value);
  }
  ASSERT_TRUE(buckets.has_times());
  const auto [lo, hi] = std::minmax_element(
      c.input.begin(), c.input.end(), [](const Sample& a, const Sample& b) { return a.t < b.t; });
  EXPECT_EQ(buckets.first_time(), lo->t);
  EXPECT_EQ(buckets.last_time(), hi->t);
  EXPECT_EQ(buckets.width(), c.width);
  EXPECT_LE(buckets.bucket_start(0), lo->t);
  EXPECT_GT(buckets.bucket_start(c.capacity), hi->t);
  for (std::size_t i = 0; i < c.capacity; ++i) {
    double min = std::numeric_limits<double>::infinity();
    double max = -min;
    for (const Sample& s : c.input) {
      if (s.t >= buckets.bucket_start(i) && s.t < buckets.bucket_start(i + 1)) {
        min = std::min(min, s.value);
        max = std::max(max, s.value);
      }
    }
    EXPECT_EQ(buckets.range(i, 1).min, min) << "bucket " << i;
    EXPECT_EQ(buckets.range(i, 1).max, max) << "bucket " << i;
    EXPECT_GT(buckets.range(i, 0).min, buckets.range(i, 0).max) << "channel 0 got a value";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, TimeBucketsGrid,
    ::testing::Values(GridCase{"OneTime", 4, samples({1798156800}), 1},
                      GridCase{"FitsWithoutWidening", 8, samples(range(100, 107, 1)), 1},
                      GridCase{"WidensAsTheSpanGrows", 4, samples(range(0, 9, 1)), 4},
                      GridCase{"WidensManyTimes", 16,
                               samples(range(1798156800, 1798156800 + 86399, 7)), 8192},
                      GridCase{"TimesGoingBackwards", 8, samples(range(1000, 0, -3)), 128},
                      GridCase{"DateSetBackMidRun", 32,
                               samples(join(range(90000, 90500, 1), range(3600, 4000, 1))), 4096},
                      GridCase{"NegativeTimes", 8, samples(range(-50, 50, 5)), 16},
                      GridCase{"SameTimeRepeated", 4, samples({5, 5, 5, 6, 6, 5}), 1}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A single spike among a hundred thousand steady values is still the max of its bucket.
TEST(TimeBucketsSpike, SurvivesEveryMerge) {
  TimeBuckets buckets(8, 1);
  constexpr std::int64_t kSpikeAt = 54321;
  for (std::int64_t t = 0; t < 100000; ++t) {
    buckets.add(t, 0, t == kSpikeAt ? 5000.0 : 100.0);
  }
  const auto index =
      static_cast<std::size_t>((kSpikeAt - buckets.bucket_start(0)) / buckets.width());
  EXPECT_EQ(buckets.range(index, 0).max, 5000.0);
  EXPECT_EQ(buckets.range(index, 0).min, 100.0);
}

// A time without a value widens the span like any other and leaves every bucket empty.
TEST(TimeBucketsTimeOnly, WidensTheSpanWithoutValues) {
  TimeBuckets buckets(4, 1);
  EXPECT_FALSE(buckets.has_times());
  buckets.add(10, 0, 1.0);
  buckets.add_time(100);
  buckets.add_time(3);
  EXPECT_TRUE(buckets.has_times());
  EXPECT_EQ(buckets.first_time(), 3);
  EXPECT_EQ(buckets.last_time(), 100);
  EXPECT_EQ(buckets.width(), 32);
  int filled = 0;
  for (std::size_t i = 0; i < buckets.capacity(); ++i) {
    filled += buckets.range(i, 0).min <= buckets.range(i, 0).max ? 1 : 0;
  }
  EXPECT_EQ(filled, 1);
}

// A grid of fewer than two buckets or without channels cannot exist.
TEST(TimeBucketsShape, RefusesADegenerateGrid) {
  EXPECT_THROW(TimeBuckets(1, 1), std::invalid_argument);
  EXPECT_THROW(TimeBuckets(4, 0), std::invalid_argument);
}

}  // namespace
}  // namespace km475
