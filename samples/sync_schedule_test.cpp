// When the samples file syncs, as a table of rows and polls: nothing waiting is never synced;
// a row waits until a second has passed since the last sync (or the run's start); many rows a
// second give one sync a second; a new run starts the count again.
#include "samples/sync_schedule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace km475 {
namespace {

struct Event {
  char kind;  // 'r' a row written, 'p' a poll, 'b' a run begins
  double elapsed;
};

struct ScheduleCase {
  const char* name;
  std::vector<Event> events;
  std::vector<double> syncs;  // the elapsed times at which a sync was due
};

const ScheduleCase kCases[] = {
    {"NothingWrittenNothingSynced", {{'p', 0.1}, {'p', 1.0}, {'p', 5.0}}, {}},
    {"RowWaitsForTheFirstSecond", {{'r', 0.4}, {'p', 0.5}, {'p', 0.9}, {'p', 1.0}}, {1.0}},
    {"RowAfterAQuietSecondAtOnce", {{'p', 2.0}, {'r', 2.5}}, {2.5}},
    {"ManyRowsOneSyncASecond",
     {{'r', 0.2},
      {'r', 0.4},
      {'r', 0.6},
      {'r', 0.8},
      {'r', 1.0},
      {'r', 1.2},
      {'r', 1.4},
      {'p', 1.5},
      {'r', 1.8},
      {'r', 2.0},
      {'p', 2.1}},
     {1.0, 2.0}},
    {"RowAfterASyncWaitsASecondFromIt",
     {{'r', 1.0}, {'r', 1.3}, {'p', 1.9}, {'p', 2.0}},
     {1.0, 2.0}},
    {"NewRunCountsAgain", {{'r', 5.0}, {'b', 0.0}, {'r', 0.3}, {'p', 0.9}, {'p', 1.0}}, {5.0, 1.0}},
};

class SyncScheduleTest : public ::testing::TestWithParam<ScheduleCase> {};

// The events give syncs exactly at the expected moments.
TEST_P(SyncScheduleTest, SyncsWhenDue) {
  const ScheduleCase& c = GetParam();
  SyncSchedule schedule;
  schedule.run_began();
  std::vector<double> syncs;
  for (const Event& e : c.events) {
    if (e.kind == 'b') {
      schedule.run_began();
      continue;
    }
    if (e.kind == 'r') schedule.written();
    if (schedule.due(e.elapsed)) {
      schedule.synced(e.elapsed);
      syncs.push_back(e.elapsed);
    }
  }
  EXPECT_EQ(syncs, c.syncs);
}

INSTANTIATE_TEST_SUITE_P(Events, SyncScheduleTest, ::testing::ValuesIn(kCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// What waits at the end of a run is known, so the end can sync it.
TEST(SyncSchedule, WaitingUntilSynced) {
  SyncSchedule schedule;
  schedule.run_began();
  EXPECT_FALSE(schedule.waiting());
  schedule.written();
  EXPECT_TRUE(schedule.waiting());
  schedule.synced(0.3);
  EXPECT_FALSE(schedule.waiting());
}

}  // namespace
}  // namespace km475
