// The command exchange against a scripted line in virtual time: what is sent, when the second
// attempt goes out, what REC holds and which result comes back.
#include "meter/exchange.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "console/keys.h"
#include "core/meter_line.h"
#include "serial/serial_driver.h"
#include "testing/scripted_reply_line.h"
#include "testing/virtual_world.h"

namespace km475 {
namespace {

using testing::ScriptedReply;
using testing::ScriptedReplyLine;
using testing::VirtualWorld;

// The expected moments are sums of 0.1 s polls, which binary doubles do not hold exactly, so times
// are compared within this margin.
constexpr double kMomentTolerance = 1e-6;
constexpr int kFirstPortIndex = 0;
// A marker no scripted reply contains: finding it in REC afterwards shows that RSIO returned
// before its first copy of the receive buffer.
const std::string kRecBefore = "text before the exchange";

// With no simulated meter on the line, the only answers are the ones a case scripts.
VirtualWorld::Options without_meter() {
  VirtualWorld::Options options;
  options.meter = std::nullopt;
  return options;
}

struct TimedKey {
  // Seconds after start_, not absolute virtual time; the test adds start_ when it schedules the
  // key.
  double at;
  int code;
};

struct ExchangeCase {
  const char* name;
  std::string serout;
  // Times in a reply count from its own command line, so 0.25 in a second reply lands at 1.5 +
  // 0.25 = 1.75 and is seen by the poll ending at 1.8. An empty entry leaves that command
  // unanswered.
  std::vector<ScriptedReply> replies;  // one per command line heard, in order
  std::vector<TimedKey> keys;
  int result;
  // Esc returns before the buffer is copied, so REC keeps the previous poll's text: "110.0"
  // arriving at 0.15 is copied at 0.2 and survives an Esc at 0.35.
  std::string rec;
  std::string serout_after;
  std::string heard;
  std::vector<double> line_ends;  // moments the command lines went out
  // An answer is noticed when its poll ends, not when it arrives: a line feed at 0.25 ends the
  // exchange at 0.3. A key ends its poll early.
  double ends_at;
};

// Failure messages name the case.
void PrintTo(const ExchangeCase& c, std::ostream* os) { *os << c.name; }

// Each waiting key uses up one poll without any delay. Five keys leave ten polls, so the second
// send goes out at 1.0 and the exchange ends at 2.5; fifteen keys use up the whole first attempt
// at 0.0.
std::vector<TimedKey> same_key_times(int count, int code) {
  return std::vector<TimedKey>(static_cast<std::size_t>(count), TimedKey{0.0, code});
}

const ExchangeCase kCases[] = {
    {"LoneLineFeedIsAnAnswer",
     "?S",
     {{{0.05, "\n"}}},
     {},
     kAnswered,
     "\n",
     "?S",
     "?S\n",
     {0.0},
     0.1},
    {"LineFeedInFifteenthPollNeedsNoSecondSend",
     "?S",
     {{{1.45, "110.0V 2.345A 0.950PF\n"}}},
     {},
     kAnswered,
     "110.0V 2.345A 0.950PF\n",
     "?S",
     "?S\n",
     {0.0},
     1.5},
    {"AnswerSplitOverPollsCompletesWithItsLineFeed",
     "?S",
     {{{0.05, "110.0V"}, {0.25, " 2.345A 0.950PF\n"}}},
     {},
     kAnswered,
     "110.0V 2.345A 0.950PF\n",
     "?S",
     "?S\n",
     {0.0},
     0.3},
    {"LatePartialAnswerIsDroppedBySecondSend",
     "?S",
     {{{1.45, "110.0V"}}, {{0.25, "220.0V\n"}}},
     {},
     kAnswered,
     "220.0V\n",
     "?S",
     "?S\n?S\n",
     {0.0, 1.5},
     1.8},
    {"SilentLineGivesNoAnswerAfterTwoAttempts",
     "?S",
     {},
     {},
     kNoAnswer,
     "",
     "?S",
     "?S\n?S\n",
     {0.0, 1.5},
     3.0},
    {"AnswerWithoutLineFeedByLastPollCountsAsNone",
     "?S",
     {{}, {{1.2, "110.0V 2.3"}}},
     {},
     kNoAnswer,
     "110.0V 2.3",
     "?S",
     "?S\n?S\n",
     {0.0, 1.5},
     3.0},
    {"BlanksAroundCommandAreTrimmed",
     " ?S ",
     {{{0.05, "\n"}}},
     {},
     kAnswered,
     "\n",
     "?S",
     "?S\n",
     {0.0},
     0.1},
    {"LeadingTabsAndLineBreaksAreTrimmed",
     "\t\r\n?W  ",
     {{{0.05, "\n"}}},
     {},
     kAnswered,
     "\n",
     "?W",
     "?W\n",
     {0.0},
     0.1},
    {"EmptyCommandSendsLoneLineFeed",
     "",
     {{{0.05, "\n"}}},
     {},
     kAnswered,
     "\n",
     "",
     "\n",
     {0.0},
     0.1},
    {"EscInFirstPollKeepsRec",
     "?S",
     {},
     {{0.0, key::kEsc}},
     kCancelled,
     kRecBefore,
     "?S",
     "?S\n",
     {0.0},
     0.0},
    {"EscKeepsTextOfPreviousPoll",
     "?S",
     {{{0.15, "110.0"}}},
     {{0.35, key::kEsc}},
     kCancelled,
     "110.0",
     "?S",
     "?S\n",
     {0.0},
     0.35},
    {"EscInSecondAttemptSendsNothingMore",
     "?S",
     {},
     {{2.0, key::kEsc}},
     kCancelled,
     "",
     "?S",
     "?S\n?S\n",
     {0.0, 1.5},
     2.0},
    {"FifteenHeldKeysUseUpFirstAttemptAtOnce",
     "?S",
     {},
     same_key_times(15, 'a'),
     kNoAnswer,
     "",
     "?S",
     "?S\n?S\n",
     {0.0, 0.0},
     1.5},
    {"FiveHeldKeysShortenFirstAttempt",
     "?S",
     {},
     same_key_times(5, key::kEnter),
     kNoAnswer,
     "",
     "?S",
     "?S\n?S\n",
     {0.0, 1.0},
     2.5},
    {"OtherKeyIsDiscardedAndBufferStillCopied",
     "?S",
     {{{0.02, "\n"}}},
     {{0.05, 'x'}},
     kAnswered,
     "\n",
     "?S",
     "?S\n",
     {0.0},
     0.05},
};

// The TEST_F at the end shares this fixture but has no parameter, so GetParam must stay out of the
// constructor.
class ExchangeTest : public ::testing::TestWithParam<ExchangeCase> {
 protected:
  ExchangeTest() : line_(world_.time(), world_.pc(), kFirstPortIndex) {
    // RSIO neither sets up a port nor installs the receive buffer, so both must be done before it
    // is called.
    world_.serial().SETUPCOM(1, 2400, kMeterParity, kMeterDataBits, kMeterStopBits);
    world_.serial().INSTALLBUF();
    // Taken after the set-up, so that any time spent there does not shift the expected moments.
    start_ = world_.time().monotonic();
  }

  VirtualWorld world_{without_meter()};
  // Must stay declared after world_, whose clock and PC it is constructed from.
  ScriptedReplyLine line_;
  double start_ = 0.0;
};

// Every case: the result, REC, SEROUT, the bytes on the line and the moments they went out.
TEST_P(ExchangeTest, FollowsTheScriptedLine) {
  const ExchangeCase& c = GetParam();
  for (const ScriptedReply& reply : c.replies) line_.then_answer(reply);
  for (const TimedKey& k : c.keys) world_.keys().press_at(start_ + k.at, k.code);
  world_.g().SEROUT = c.serout;
  world_.g().REC = kRecBefore;

  EXPECT_EQ(RSIO(world_.ctx()), c.result);

  EXPECT_EQ(world_.g().REC, c.rec);
  EXPECT_EQ(world_.g().SEROUT, c.serout_after);
  EXPECT_EQ(line_.bytes_heard(), c.heard);
  // Stops the test on a mismatch, because the loop below indexes both lists by the expected count.
  ASSERT_EQ(line_.line_ends().size(), c.line_ends.size());
  for (std::size_t i = 0; i < c.line_ends.size(); ++i) {
    EXPECT_NEAR(line_.line_ends()[i] - start_, c.line_ends[i], kMomentTolerance) << "line " << i;
  }
  EXPECT_NEAR(world_.time().monotonic() - start_, c.ends_at, kMomentTolerance);
  EXPECT_TRUE(world_.keys().script_done());
}

INSTANTIATE_TEST_SUITE_P(Cases, ExchangeTest, ::testing::ValuesIn(kCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// Bytes held before the call (an answer to an earlier command) never count as this answer.
TEST_F(ExchangeTest, TextHeldBeforeTheCallIsDropped) {
  // The text ends in a line feed, so a first poll that still saw it would report an answer.
  for (const char c : std::string("110.0V\n")) {
    world_.pc().receive(kFirstPortIndex, static_cast<std::uint8_t>(c));
  }
  // Passing false leaves the bytes in the buffer; taking them out here would leave RSIO nothing to
  // drop.
  ASSERT_EQ(world_.serial().COMRECSTR(false), "110.0V\n");
  world_.g().SEROUT = "?S";

  EXPECT_EQ(RSIO(world_.ctx()), kNoAnswer);

  // The last poll copied an empty buffer, so REC is empty as well.
  EXPECT_EQ(world_.g().REC, "");
}

}  // namespace
}  // namespace km475
