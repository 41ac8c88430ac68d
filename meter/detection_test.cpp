// The search for the meter and the model decision, in virtual time: against the simulated
// meter of every model on every port and speed, and against scripted lines for answers no
// real meter gives.
#include "meter/detection.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "console/keys.h"
#include "core/texts.h"
#include "serial/serial_driver.h"
#include "testing/scripted_reply_line.h"
#include "testing/virtual_world.h"

namespace km475 {
namespace {

using sim::MeterModel;
using testing::ScriptedReplyLine;
using testing::VirtualWorld;

constexpr double kSecondsPerSilentTry = 3.0;
constexpr double kMomentTolerance = 1e-6;
constexpr int kFirstPortIndex = 0;
constexpr int kSecondPortIndex = 1;
const std::string kCommunicationError(texts::kCommunicationError);

VirtualWorld::Options meter_at(MeterModel model, int port, int baud, sim::MeterFaults faults = {}) {
  VirtualWorld::Options options;
  options.meter = model;
  options.meter_port = port;
  options.meter_baud = baud;
  options.faults = faults;
  return options;
}

VirtualWorld::Options no_meter() {
  VirtualWorld::Options options;
  options.meter = std::nullopt;
  return options;
}

// What the detection should find for one meter.
struct FoundCase {
  const char* name;
  MeterModel model;
  int port;
  int baud;
  int mbd;
  int expected_model;
  std::vector<std::string> heard;  // the lines the meter understood
  int silent_tries;                // combinations tried before the meter's
};

const std::vector<std::string> kOneQuery = {"?S", "R0"};
const std::vector<std::string> kTwoQueries = {"?S", "R1;V1", "?S", "R0"};

const FoundCase kFoundCases[] = {
    {"Km481AtPort1And1200FoundAtFirstTry", MeterModel::kKM481, 1, 1200, 1, 1, kOneQuery, 0},
    {"Km483AtPort1And2400FoundAtSecondTry", MeterModel::kKM483, 1, 2400, 2, 2, kTwoQueries, 1},
    {"Km487AtPort1And9600FoundAtThirdTry", MeterModel::kKM487, 1, 9600, 3, 3, kTwoQueries, 2},
    {"Km481AtPort2And1200FoundAtFourthTry", MeterModel::kKM481, 2, 1200, 1, 1, kOneQuery, 3},
    {"Km483AtPort2And2400FoundAtFifthTry", MeterModel::kKM483, 2, 2400, 2, 2, kTwoQueries, 4},
    {"Km487AtPort2And9600FoundAtSixthTry", MeterModel::kKM487, 2, 9600, 3, 3, kTwoQueries, 5},
};

// Failure messages name the case.
void PrintTo(const FoundCase& c, std::ostream* os) { *os << c.name; }

class DetectionFindsMeter : public ::testing::TestWithParam<FoundCase> {};

// The combination and model found, the lines the meter understood, the time the silent tries
// took, and that only the port found keeps its receive interrupt.
TEST_P(DetectionFindsMeter, SetsPortBaudAndModel) {
  const FoundCase& c = GetParam();
  VirtualWorld world(meter_at(c.model, c.port, c.baud));
  world.g().MODEL = 4;

  CHBAUD(world.ctx());

  EXPECT_EQ(world.g().COM, c.port);
  EXPECT_EQ(world.g().BAUD, c.baud);
  EXPECT_EQ(world.g().MBD, c.mbd);
  EXPECT_EQ(world.g().MODEL, c.expected_model);
  EXPECT_EQ(world.lines_understood(), c.heard);
  const double elapsed = world.time().monotonic();
  EXPECT_GE(elapsed, c.silent_tries * kSecondsPerSilentTry);
  EXPECT_LT(elapsed, c.silent_tries * kSecondsPerSilentTry + 1.0);
  EXPECT_EQ(world.pc().receive_enabled(kFirstPortIndex), c.port == 1);
  EXPECT_EQ(world.pc().receive_enabled(kSecondPortIndex), c.port == 2);
  EXPECT_FALSE(world.screen().contains(kCommunicationError));
}

INSTANTIATE_TEST_SUITE_P(EveryModelPortAndSpeed, DetectionFindsMeter,
                         ::testing::ValuesIn(kFoundCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// A meter at the first combination is found without the other port ever being programmed.
TEST(Detection, FirstTryProgramsNoOtherCombination) {
  VirtualWorld world(meter_at(MeterModel::kKM481, 1, 1200));

  CHBAUD(world.ctx());

  EXPECT_EQ(world.pc().line_settings(kFirstPortIndex).baud, 1200);
  EXPECT_EQ(world.pc().line_settings(kSecondPortIndex).baud, 0);
  EXPECT_EQ(world.lines_heard(), kOneQuery);
  EXPECT_EQ(world.lines_understood(), kOneQuery);
}

// With nothing on either port: the message after six silent tries, then port 2, 9600 baud,
// MBD 3 and the model left as it was.
TEST(Detection, NoMeterShowsMessageAfterSixTries) {
  VirtualWorld world(no_meter());
  world.keys().press_when_shown(kCommunicationError, 'x');

  CHBAUD(world.ctx());

  EXPECT_TRUE(world.keys().script_done());
  EXPECT_NEAR(world.time().monotonic(), 6 * kSecondsPerSilentTry, kMomentTolerance);
  EXPECT_EQ(world.g().ERRSTR, kCommunicationError);
  EXPECT_EQ(world.g().COM, 2);
  EXPECT_EQ(world.g().BAUD, 9600);
  EXPECT_EQ(world.g().MBD, 3);
  EXPECT_EQ(world.g().MODEL, kModelKm481);
  EXPECT_FALSE(world.pc().receive_enabled(kFirstPortIndex));
  EXPECT_TRUE(world.pc().receive_enabled(kSecondPortIndex));
}

// Esc in the second try ends the search there: no message, no more set-ups, nothing sent.
TEST(Detection, EscDuringSearchKeepsCombinationBeingTried) {
  VirtualWorld world(meter_at(MeterModel::kKM487, 2, 9600));
  world.g().MODEL = kModelKm487;
  world.keys().press_at(kSecondsPerSilentTry + 1.0, key::kEsc);

  CHBAUD(world.ctx());

  EXPECT_NEAR(world.time().monotonic(), kSecondsPerSilentTry + 1.0, kMomentTolerance);
  EXPECT_EQ(world.g().COM, 1);
  EXPECT_EQ(world.g().BAUD, 2400);
  EXPECT_EQ(world.g().MBD, 2);
  EXPECT_EQ(world.g().MODEL, kModelKm487);
  EXPECT_TRUE(world.lines_heard().empty());
  EXPECT_EQ(world.pc().line_settings(kSecondPortIndex).baud, 0);
  EXPECT_TRUE(world.pc().receive_enabled(kFirstPortIndex));
  EXPECT_FALSE(world.screen().contains(kCommunicationError));
}

// A KM483 that falls silent after its first answer: the second query goes out twice, then the
// message, MODEL 2, and no "R0" after the fixed range was set.
TEST(Detection, SilentSecondQueryShowsMessageWithoutAutoRanging) {
  sim::MeterFaults faults;
  faults.silent_after = 1;
  VirtualWorld world(meter_at(MeterModel::kKM483, 1, 1200, faults));
  world.keys().press_when_shown(kCommunicationError, 'x');

  CHBAUD(world.ctx());

  EXPECT_TRUE(world.keys().script_done());
  EXPECT_EQ(world.g().ERRSTR, kCommunicationError);
  EXPECT_EQ(world.g().MODEL, kModelKm483);
  EXPECT_EQ(world.g().COM, 1);
  EXPECT_EQ(world.g().MBD, 1);
  EXPECT_EQ(world.lines_heard(), (std::vector<std::string>{"?S", "R1;V1", "?S", "?S"}));
  EXPECT_TRUE(world.pc().receive_enabled(kFirstPortIndex));
}

// Esc during the second query: no message, MODEL 2, and automatic ranging restored.
TEST(Detection, EscDuringSecondQueryRestoresAutoRanging) {
  sim::MeterFaults faults;
  faults.silent_after = 1;
  VirtualWorld world(meter_at(MeterModel::kKM483, 1, 1200, faults));
  world.keys().press_at(1.0, key::kEsc);

  CHBAUD(world.ctx());

  EXPECT_EQ(world.g().MODEL, kModelKm483);
  EXPECT_FALSE(world.screen().contains(kCommunicationError));
  EXPECT_EQ(world.lines_heard(), kTwoQueries);
}

// Scripted answers on port 2: the first command line heard is answered with `first`, the
// second (if any) with `second`.
struct ScriptedCase {
  const char* name;
  testing::ScriptedReply first;
  std::optional<testing::ScriptedReply> second;
  int expected_model;
  std::string heard;
};

const ScriptedCase kScriptedCases[] = {
    {"AnyAnswerLineCountsAsFound", {{0.05, "what?\n"}}, std::nullopt, 1, "?S\nR0\n"},
    {"HzArrivingAfterFirstLineFeedIsNotSeen",
     {{0.05, "\n"}, {0.25, "110.002.3450    262.62 60.00Hz\n"}},
     std::nullopt,
     1,
     "?S\nR0\n"},
    {"DecimalPointAtFourthGivesKm487",
     {{0.05, "110.002.3450    262.62 60.00Hz\n"}},
     testing::ScriptedReply{{0.05, "110.002.3450    262.62 60.00Hz\n"}},
     3,
     "?S\nR1;V1\n?S\nR0\n"},
    {"OverloadedVoltageGivesKm483",
     {{0.05, "110.002.3450    262.62 60.00Hz\n"}},
     testing::ScriptedReply{{0.05, "    OL2.3450        OL 60.00Hz\n"}},
     2,
     "?S\nR1;V1\n?S\nR0\n"},
    {"DecimalPointAtFifthGivesKm483",
     {{0.05, "110.002.3450    262.62 60.00Hz\n"}},
     testing::ScriptedReply{{0.05, "1100.0\n"}},
     2,
     "?S\nR1;V1\n?S\nR0\n"},
    {"NoDecimalPointGivesKm483",
     {{0.05, "110.002.3450    262.62 60.00Hz\n"}},
     testing::ScriptedReply{{0.05, "OL\n"}},
     2,
     "?S\nR1;V1\n?S\nR0\n"},
};

void PrintTo(const ScriptedCase& c, std::ostream* os) { *os << c.name; }

class DetectionDecidesModel : public ::testing::TestWithParam<ScriptedCase> {};

// The model comes from the answer copied in the poll that first held a line feed.
TEST_P(DetectionDecidesModel, FromTheAnswers) {
  const ScriptedCase& c = GetParam();
  VirtualWorld world(no_meter());
  ScriptedReplyLine line(world.time(), world.pc(), kSecondPortIndex);
  line.then_answer(c.first);
  if (c.second) line.then_answer(*c.second);

  CHBAUD(world.ctx());

  EXPECT_EQ(world.g().COM, 2);
  EXPECT_EQ(world.g().MBD, 1);
  EXPECT_EQ(world.g().MODEL, c.expected_model);
  EXPECT_EQ(line.bytes_heard(), c.heard);
  EXPECT_FALSE(world.screen().contains(kCommunicationError));
  EXPECT_FALSE(world.pc().receive_enabled(kFirstPortIndex));
  EXPECT_TRUE(world.pc().receive_enabled(kSecondPortIndex));
}

INSTANTIATE_TEST_SUITE_P(Answers, DetectionDecidesModel, ::testing::ValuesIn(kScriptedCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace km475
