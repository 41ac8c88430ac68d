// A channel's polyline: exact points for sparse records, min and max per column otherwise.
#include "plot/envelope.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace km475 {
namespace {

using ::testing::ElementsAre;
using ::testing::FieldsAre;

struct Sample {
  std::int64_t t;
  double value;
};

TimeBuckets filled(std::size_t capacity, const std::vector<Sample>& input) {
  TimeBuckets buckets(capacity, 1);
  for (const Sample& s : input) {
    buckets.add(s.t, 0, s.value);
  }
  return buckets;
}

// Fewer records than columns come out as the records themselves.
TEST(Envelope, SparseRecordsAreTheirOwnPoints) {
  const auto buckets = filled(64, {{100, 1.5}, {110, 2.5}, {130, -1.0}});
  EXPECT_THAT(envelope(buckets, 0, 16),
              ElementsAre(FieldsAre(100.0, 1.5), FieldsAre(110.0, 2.5), FieldsAre(130.0, -1.0)));
}

// A column holding several values gives its min and its max, the one nearer the point before
// first.
TEST(Envelope, AColumnGivesItsMinAndMaxNearestFirst) {
  // Two columns over 0..3: times 0 and 1 fall in the first, 2 and 3 in the second.
  const auto buckets = filled(4, {{0, 10}, {1, 20}, {2, 5}, {3, 30}});
  EXPECT_THAT(envelope(buckets, 0, 2), ElementsAre(FieldsAre(0.5, 10.0), FieldsAre(0.5, 20.0),
                                                   FieldsAre(2.5, 30.0), FieldsAre(2.5, 5.0)));
}

// A steady value is one point per column, so a long flat run draws as a line.
TEST(Envelope, SteadyValueIsOnePointPerColumn) {
  std::vector<Sample> input;
  for (std::int64_t t = 0; t < 10000; ++t) {
    input.push_back({t, 230.0});
  }
  const auto line = envelope(filled(400, input), 0, 100);
  EXPECT_EQ(line.size(), 100u);
  EXPECT_EQ(value_range(line).min, 230.0);
  EXPECT_EQ(value_range(line).max, 230.0);
}

// One spike among a million records is in the picture, and the line stays within two points
// per column.
TEST(Envelope, ASpikeAmongAMillionRecordsStaysVisible) {
  TimeBuckets buckets(4 * 800, 1);
  for (std::int64_t t = 0; t < 1000000; ++t) {
    buckets.add(1798156800 + t, 0, t == 777777 ? 9000.0 : 100.0 + static_cast<double>(t % 3));
  }
  const auto line = envelope(buckets, 0, 800);
  EXPECT_LE(line.size(), 1600u);
  EXPECT_EQ(value_range(line).max, 9000.0);
  EXPECT_EQ(value_range(line).min, 100.0);
}

// A channel that never had a value draws nothing.
TEST(Envelope, ChannelWithoutValuesIsEmpty) {
  TimeBuckets buckets(8, 2);
  buckets.add(5, 0, 1.0);
  EXPECT_TRUE(envelope(buckets, 1, 4).empty());
  EXPECT_TRUE(envelope(TimeBuckets(8, 1), 0, 4).empty());
  const ValueRange none = value_range({});
  EXPECT_GT(none.min, none.max);
}

}  // namespace
}  // namespace km475
