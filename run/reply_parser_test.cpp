// The reply's acceptance per model and the cutting of its reading texts: windows before unit
// tokens, starts of 0 and below, the first occurrence winning, kilowatts, and each missing token.
#include "run/reply_parser.h"

#include <gtest/gtest.h>

#include "core/texts.h"

namespace km475 {
namespace {

struct AcceptCase {
  const char* name;
  int model;
  const char* rec;
  bool accepted;
};
void PrintTo(const AcceptCase& c, std::ostream* os) { *os << c.name; }

class ReplyAcceptance : public ::testing::TestWithParam<AcceptCase> {};

// Model 1 needs "PF" right before a line feed; the other models need "Hz" anywhere.
TEST_P(ReplyAcceptance, FollowsTheModelsCompletionToken) {
  const auto& c = GetParam();
  EXPECT_EQ(reply_accepted(c.rec, c.model), c.accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyAcceptance,
    ::testing::Values(
        AcceptCase{"Model1Complete", 1, "271.4 WT\n110.0V 2.345A 0.950PF\n", true},
        AcceptCase{"Model1CarriageReturn", 1, "271.4 WT\n110.0V 2.345A 0.950PF\r\n", false},
        AcceptCase{"Model1NoLineFeedYet", 1, "271.4 WT\n110.0V 2.345A 0.950PF", false},
        AcceptCase{"Model1IgnoresHz", 1, "60.00Hz\n", false},
        AcceptCase{"Model3HzBeforeLineFeed", 3, "110.00 5.000 550.0 W 60.00Hz", true},
        AcceptCase{"Model2Hz", 2, "x Hz\n", true}, AcceptCase{"Model3NoHz", 3, " 0.990PF\n", false},
        AcceptCase{"Model3LowerCase", 3, "60.00hz\n", false}),
    [](const auto& test) { return std::string(test.param.name); });

// What a parse should give: nullptr where the reply sets nothing.
struct ParseCase {
  const char* name;
  int model;
  const char* rec;
  const char* volt;
  const char* curr;
  const char* func1;
  const char* pf;
  const char* va;
  const char* var;
  const char* freq;
  std::string_view error;
};
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

// A model 1 case: the reply sets no VA, VAR or FREQ.
ParseCase model1(const char* name, const char* rec, const char* volt, const char* curr,
                 const char* func1, const char* pf, std::string_view error = {}) {
  return {name, 1, rec, volt, curr, func1, pf, nullptr, nullptr, nullptr, error};
}

void expect_text(const std::optional<std::string>& got, const char* expected, const char* what) {
  if (expected == nullptr) {
    EXPECT_FALSE(got.has_value()) << what << " was set to \"" << got.value_or("") << "\"";
  } else {
    ASSERT_TRUE(got.has_value()) << what << " was not set";
    EXPECT_EQ(*got, expected) << what;
  }
}

class ReplyParsing : public ::testing::TestWithParam<ParseCase> {};

// Every reading text is the trimmed window the table names, or unset, and the error is right.
TEST_P(ReplyParsing, CutsEachReadingOrNamesTheError) {
  const auto& c = GetParam();
  const ParsedReply reply = parse_reply(c.rec, c.model);
  expect_text(reply.VOLT, c.volt, "VOLT");
  expect_text(reply.CURR, c.curr, "CURR");
  expect_text(reply.FUNC1, c.func1, "FUNC1");
  expect_text(reply.PF, c.pf, "PF");
  expect_text(reply.VA, c.va, "VA");
  expect_text(reply.VAR, c.var, "VAR");
  expect_text(reply.FREQ, c.freq, "FREQ");
  EXPECT_EQ(reply.error, c.error);
  EXPECT_EQ(reply.ok(), c.error.empty());
}

constexpr const char* kModel3Reply =
    "  550.0 WT\n 555.0VA\n  75.0VR\n 0.990PF\n110.00 5.000  550.0W 60.00Hz\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyParsing,
    ::testing::Values(
        model1("Model1Complete", "271.4 WT\n110.0V 2.345A 0.950PF\n", "110.0V", "2.345A",
               "271.4 WT", "0.950PF"),
        // Without "V" and "A" the texts are left as they were.
        model1("Model1WithoutVoltAndCurrent", "271.4 WT\n 0.950PF\n", nullptr, nullptr, "271.4 WT",
               "0.950PF"),
        model1("Model1Kilowatts", "1.234KWT\n110.0V 2.345A 0.950PF\n", "110.0V", "2.345A",
               "1.234KWT", "0.950PF"),
        // "V" at position 5: the window starts at 0, which reads from the first byte.
        model1("Model1VoltWindowAtStartZero", "110.V 2.345A\n  1.0 WT\n0.950PF\n", "110.V",
               "2.345A", "1.0 WT", "0.950PF"),
        // "V" at position 2: start -3 reads the last three bytes of the reply.
        model1("Model1VoltWindowAtNegativeStart", "1V 2.345A\n  1.0 WT\n0.950PF\n", "PF\n",
               "2.345A", "1.0 WT", "0.950PF"),
        // Two answers in one reply: each token's first occurrence is the one read.
        model1("Model1FirstOccurrenceWins",
               "271.4 WT\n110.0V 2.345A 0.950PF\n300.0 WT\n220.0V 9.999A 0.500PF\n", "110.0V",
               "2.345A", "271.4 WT", "0.950PF"),
        model1("Model1WithoutWatt", "110.0V 2.345A 0.950PF\n", "110.0V", "2.345A", nullptr, nullptr,
               texts::kModelSettingError),
        model1("Model1WithoutPowerFactor", "271.4 WT\n110.0V 2.345A\n", "110.0V", "2.345A",
               "271.4 WT", nullptr, texts::kModelSettingError),
        ParseCase{"Model3Complete", 3, kModel3Reply, "110.00", "5.000", "550.0 WT", "0.990PF",
                  "555.0VA", "75.0VR", "60.00Hz", ""},
        ParseCase{"Model2Kilowatts", 2,
                  "12.34KWT\n 555.0VA\n  75.0VR\n 0.990PF\n110.00 5.000  550.0W 60.00Hz\n",
                  "110.00", "5.000", "12.34KWT", "0.990PF", "555.0VA", "75.0VR", "60.00Hz", ""},
        // "Hz" at position 6 of a 44-byte reply: the voltage and current windows start 20 and 14
        // bytes before the end, and the frequency window at 0 reads from the first byte.
        ParseCase{"Model3HzWindowsAtStartZeroAndBelow", 3,
                  "60.00Hz\n  1.0 WT\n 0.990PF\n 555.0VA\n  75.0VR\n", "F\n 555", ".0VA\n",
                  "1.0 WT", "0.990PF", "555.0VA", "75.0VR", "60.00Hz\n", ""},
        ParseCase{"Model3WithoutWatt", 3,
                  " 555.0VA\n  75.0VR\n 0.990PF\n110.00 5.000  550.0W 60.00Hz\n", "110.00", "5.000",
                  nullptr, nullptr, nullptr, nullptr, nullptr, texts::kModelSettingError},
        ParseCase{"Model3WithoutPowerFactor", 3,
                  "  550.0 WT\n 555.0VA\n  75.0VR\n110.00 5.000  550.0W 60.00Hz\n", "110.00",
                  "5.000", "550.0 WT", nullptr, nullptr, nullptr, nullptr,
                  texts::kModelSettingError},
        ParseCase{"Model3WithoutVoltAmperes", 3,
                  "  550.0 WT\n  75.0VR\n 0.990PF\n110.00 5.000  550.0W 60.00Hz\n", "110.00",
                  "5.000", "550.0 WT", "0.990PF", nullptr, nullptr, nullptr,
                  texts::kDataReadingError},
        ParseCase{"Model3WithoutVar", 3,
                  "  550.0 WT\n 555.0VA\n 0.990PF\n110.00 5.000  550.0W 60.00Hz\n", "110.00",
                  "5.000", "550.0 WT", "0.990PF", "555.0VA", nullptr, nullptr,
                  texts::kDataReadingError},
        ParseCase{"Model3WithoutHz", 3, "  550.0 WT\n 555.0VA\n  75.0VR\n 0.990PF\n", nullptr,
                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, texts::kModelSettingError}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace km475
