// The rest of a text after a dropped byte, in virtual time: which bytes wait their limit and which
// are dropped at once.
#include "pc/stalled_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace km475 {
namespace {

using std::chrono::milliseconds;
constexpr milliseconds kLimit{1000};

struct Byte {
  int at_ms;  // when it is handed over
  char byte;
  bool device_takes;  // what the device does with a byte that is given its limit
};

struct StallCase {
  const char* name;
  std::vector<Byte> bytes;
  std::string waited;  // one letter per byte: 'w' given its limit, 'd' dropped at once
};

class StalledTextTest : public ::testing::TestWithParam<StallCase> {};

TEST_P(StalledTextTest, DropsTheRestOfTheTextAtOnce) {
  StalledText rule;
  std::string waited;
  for (const Byte& b : GetParam().bytes) {
    const auto now = StalledText::Clock::time_point{} + milliseconds(b.at_ms);
    const bool at_once = rule.drops_at_once(now);
    waited += at_once ? 'd' : 'w';
    const bool taken = !at_once && b.device_takes;
    // A byte given its limit and not taken is settled when the limit has passed.
    const auto settled = at_once || taken ? now : now + kLimit;
    rule.record(static_cast<std::uint8_t>(b.byte), taken, settled);
  }
  EXPECT_EQ(waited, GetParam().waited);
}

// A stuck byte is dropped after its limit (1000 ms); the bytes that follow come at once.
INSTANTIATE_TEST_SUITE_P(
    Texts, StalledTextTest,
    ::testing::Values(
        StallCase{"DeviceTakesEverything",
                  {{0, '?', true}, {1, 'W', true}, {2, '\n', true}, {5000, '?', true}},
                  "wwww"},
        StallCase{"RestOfTheTextDroppedAtOnce",
                  {{0, '?', false}, {1000, 'W', false}, {1000, ';', false}, {1000, '\n', false}},
                  "wddd"},
        StallCase{"NextTextWaitsAgainAfterTheLineFeed",
                  {{0, '?', false}, {1000, '\n', false}, {1001, 'L', false}, {2001, 'O', false}},
                  "wdwd"},
        StallCase{"NextTextWaitsAgainAfterAPause",
                  {{0, '?', false}, {1000, 'W', false}, {1100, 'L', true}, {1101, 'O', true}},
                  "wdww"},
        StallCase{"ADropInTheMiddleDropsOnlyWhatFollows",
                  {{0, 'R', true},
                   {1, '0', false},
                   {1001, ';', true},
                   {1001, '\n', true},
                   {2500, '?', true}},
                  "wwddw"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace km475
