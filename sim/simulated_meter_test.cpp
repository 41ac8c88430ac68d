// The simulated meter as the program meets it: every reply accepted and cut into the right
// windows for each model and function, the detection telling the models apart, silence at a
// foreign speed or format, command order, pacing, kilowatt watts, the log and each fault.
#include "sim/simulated_meter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/globals.h"
#include "core/texts.h"
#include "run/reply_parser.h"
#include "sim/meter_ranges.h"
#include "text/text_ops.h"

namespace km475::sim {
namespace {

using text::position;
using text::read_number;
using text::trim;
using text::window;

constexpr LineSettings k2400{2400, 'N', 8, 1};
constexpr double kStart = 100.0;

// Feeds one command line (a line feed is added) at moment t and collects the answer's bytes.
std::vector<TimedByte> send(SimulatedMeter& meter, std::string_view line, double t,
                            const LineSettings& settings = k2400) {
  std::vector<TimedByte> answer;
  for (const char c : std::string(line) + "\n") {
    auto bytes = meter.hear(static_cast<std::uint8_t>(c), settings, t);
    answer.insert(answer.end(), bytes.begin(), bytes.end());
  }
  return answer;
}

std::string text_of(const std::vector<TimedByte>& bytes) {
  std::string out;
  for (const auto& b : bytes) out += static_cast<char>(b.byte);
  return out;
}

std::string ask(SimulatedMeter& meter, std::string_view line, double t = kStart) {
  return text_of(send(meter, line, t));
}

SimulatedMeter meter_of(MeterModel model, MeterFaults faults = {}) {
  MeterOptions options;
  options.model = model;
  options.faults = std::move(faults);
  return SimulatedMeter(options);
}

int program_model(MeterModel model) {
  switch (model) {
    case MeterModel::kKM481:
      return kModelKm481;
    case MeterModel::kKM483:
      return kModelKm483;
    case MeterModel::kKM487:
      break;
  }
  return kModelKm487;
}

// The run command of a model, as the program builds it.
std::string run_command(MeterModel model, int function, std::string_view ranging) {
  if (model == MeterModel::kKM481) return std::string(ranging) + "?W;?S;";
  return std::string(ranging) + "F" + std::to_string(function) + ";?W;?VA;?VR;?P;?S;";
}

struct RunCase {
  MeterModel model;
  int function;
  const char* ranging;
};

std::string case_name(const ::testing::TestParamInfo<RunCase>& info) {
  std::string ranging = info.param.ranging;
  std::erase(ranging, ';');
  return std::string(model_name(info.param.model)) + "F" + std::to_string(info.param.function) +
         ranging;
}

class RunReply : public ::testing::TestWithParam<RunCase> {};

// The reply to the run command passes the acceptance test and each window holds its reading
// with its unit, close to what the meter measured.
TEST_P(RunReply, IsAcceptedAndCutsIntoTheReadings) {
  const auto& c = GetParam();
  auto meter = meter_of(c.model);
  const std::string rec = ask(meter, run_command(c.model, c.function, c.ranging));
  const Reading r = meter.reading_at(kStart);
  const int model = program_model(c.model);
  ASSERT_TRUE(reply_accepted(rec, model)) << rec;

  const int wt = position(rec, "WT");
  const int pf = position(rec, "PF");
  ASSERT_GT(wt, 0);
  ASSERT_GT(pf, 0);
  const std::string watt = trim(window(rec, wt - 6, 8));
  EXPECT_NEAR(read_number(watt), r.watts, 0.06) << watt;
  EXPECT_EQ(watt.substr(watt.size() - 2), "WT");
  EXPECT_NEAR(read_number(trim(window(rec, pf - 6, 8))), r.power_factor, 0.0006);
  // The accounting step's own watt window: five characters from p - 6 of "WT" and its line feed.
  EXPECT_NEAR(read_number(trim(window(rec, position(rec, "WT\n") - 6, 5))), r.watts, 0.06);

  if (c.model == MeterModel::kKM481) {
    const std::string volts = trim(window(rec, position(rec, "V") - 5, 6));
    const std::string amps = trim(window(rec, position(rec, "A") - 5, 6));
    EXPECT_EQ(volts.back(), 'V');
    EXPECT_EQ(amps.back(), 'A');
    EXPECT_NEAR(read_number(volts), r.volts, 0.06);
    EXPECT_NEAR(read_number(amps), r.amps, 0.006);
  } else {
    const int hz = position(rec, "Hz");
    EXPECT_NEAR(read_number(trim(window(rec, hz - 26, 6))), r.volts, 0.06);
    EXPECT_NEAR(read_number(trim(window(rec, hz - 20, 6))), r.amps, 0.006);
    EXPECT_NEAR(read_number(trim(window(rec, position(rec, "VA") - 6, 8))), r.volt_amps, 0.006);
    EXPECT_NEAR(read_number(trim(window(rec, position(rec, "VR") - 6, 8))), r.vars, 0.006);
    EXPECT_NEAR(read_number(trim(window(rec, hz - 6, 8))), r.hertz, 0.006);
  }
}

// The program's own parser reads the whole reply without an error.
TEST_P(RunReply, ParsesWithoutErrorInTheProgramsParser) {
  const auto& c = GetParam();
  auto meter = meter_of(c.model);
  const std::string rec = ask(meter, run_command(c.model, c.function, c.ranging));
  const ParsedReply parsed = parse_reply(rec, program_model(c.model));
  EXPECT_TRUE(parsed.ok()) << parsed.error << " in " << rec;
  ASSERT_TRUE(parsed.FUNC1.has_value());
  ASSERT_TRUE(parsed.VOLT.has_value());
  EXPECT_NEAR(read_number(*parsed.VOLT), meter.reading_at(kStart).volts, 0.06);
  if (c.model != MeterModel::kKM481) {
    ASSERT_TRUE(parsed.FREQ.has_value());
    EXPECT_EQ(parsed.FREQ->substr(parsed.FREQ->size() - 2), "Hz");
  }
}

INSTANTIATE_TEST_SUITE_P(Models, RunReply,
                         ::testing::Values(RunCase{MeterModel::kKM481, 1, "R0;"},
                                           RunCase{MeterModel::kKM481, 1, "R1;V1;A3;"},
                                           RunCase{MeterModel::kKM483, 1, "R0;"},
                                           RunCase{MeterModel::kKM483, 2, "R0;"},
                                           RunCase{MeterModel::kKM483, 3, "R1;V2;A3;"},
                                           RunCase{MeterModel::kKM483, 4, "R0;"},
                                           RunCase{MeterModel::kKM487, 1, "R1;V1;A2;"},
                                           RunCase{MeterModel::kKM487, 2, "R0;"},
                                           RunCase{MeterModel::kKM487, 3, "R0;"},
                                           RunCase{MeterModel::kKM487, 4, "R1;V3;A3;"}),
                         case_name);

// The "?S" line of the other models shows the selected function's figure at positions 13-20.
TEST(StatusLine, ShowsTheSelectedFunction) {
  auto meter = meter_of(MeterModel::kKM487);
  const Reading r = meter.reading_at(kStart);
  const double expected[] = {r.watts, r.power_factor, r.volt_amps, r.vars};
  for (int f = 1; f <= 4; ++f) {
    const std::string line = ask(meter, "F" + std::to_string(f) + ";?S");
    EXPECT_EQ(position(line, "Hz"), 27) << line;
    EXPECT_NEAR(read_number(window(line, 13, 8)), expected[f - 1], 0.006)
        << "F" << f << ": " << line;
  }
}

// The detection's rules: only the KM481 answers "?S" without "Hz", and with the voltage range
// fixed at range 1 only the KM487 puts its first "." at the 4th character.
TEST(Detection, TellsTheThreeModelsApart) {
  struct Expected {
    MeterModel model;
    bool point_at_four;
  };
  auto km481 = meter_of(MeterModel::kKM481);
  EXPECT_EQ(position(ask(km481, "?S"), "Hz"), 0);
  for (const auto& e : {Expected{MeterModel::kKM483, false}, Expected{MeterModel::kKM487, true}}) {
    auto meter = meter_of(e.model);
    const std::string first = ask(meter, "?S");
    EXPECT_GT(position(first, "Hz"), 0) << first;
    EXPECT_EQ(ask(meter, "R1;V1", kStart + 1), "");
    const std::string second = ask(meter, "?S", kStart + 2);
    EXPECT_EQ(position(second, ".") == 4, e.point_at_four) << second;
    EXPECT_EQ(ask(meter, "R0", kStart + 3), "");
    EXPECT_TRUE(meter.auto_ranging());
  }
}

// The range tables agree with the range labels the program shows for each model.
TEST(Ranges, MatchTheProgramsRangeLabels) {
  for (const auto model : {MeterModel::kKM481, MeterModel::kKM483, MeterModel::kKM487}) {
    const auto row = static_cast<std::size_t>(program_model(model) - 1);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_DOUBLE_EQ(voltage_ranges(model)[i].full_scale, read_number(VRSEL[row][i]))
          << model_name(model);
      EXPECT_DOUBLE_EQ(current_ranges(model)[i].full_scale, read_number(ARSEL[row][i]))
          << model_name(model);
    }
  }
}

// Queries are answered in the order they were sent, one line each.
TEST(Commands, AreAnsweredInCommandOrder) {
  auto meter = meter_of(MeterModel::kKM483);
  const std::string rec = ask(meter, "?S;?P;?W");
  EXPECT_EQ(std::count(rec.begin(), rec.end(), '\n'), 3);
  EXPECT_LT(position(rec, "Hz"), position(rec, "PF"));
  EXPECT_LT(position(rec, "PF"), position(rec, "WT"));
}

// Setting commands, LOC and unknown commands get no answer; the KM481 knows no VA, VAR or F n.
TEST(Commands, WithoutAnswerStaySilent) {
  auto km483 = meter_of(MeterModel::kKM483);
  for (const char* line : {"R0", "R1;V1;A2", "F3", "LOC;", "XYZ", "?X;?w", "", ";;"}) {
    EXPECT_EQ(ask(km483, line), "") << line;
  }
  EXPECT_EQ(km483.function(), 3);
  auto km481 = meter_of(MeterModel::kKM481);
  EXPECT_EQ(ask(km481, "F2;?VA;?VR;?P"), "");
  EXPECT_EQ(km481.function(), 1);
}

// R1 with V n and A n fixes the ranges; R0 and LOC go back to automatic ranging.
TEST(Commands, SetTheRanging) {
  auto meter = meter_of(MeterModel::kKM487);
  ask(meter, "R1;V2;A1");
  EXPECT_FALSE(meter.auto_ranging());
  EXPECT_EQ(meter.voltage_range(), 2);
  EXPECT_EQ(meter.current_range(), 1);
  ask(meter, "V7;A0");  // out of the tables: ignored
  EXPECT_EQ(meter.voltage_range(), 2);
  EXPECT_EQ(meter.current_range(), 1);
  ask(meter, "LOC");
  EXPECT_TRUE(meter.auto_ranging());
}

// A carriage return in a command line is dropped, so "?S\r" still gets its answer.
TEST(Commands, IgnoreCarriageReturns) {
  auto meter = meter_of(MeterModel::kKM481);
  EXPECT_NE(position(ask(meter, "?S\r"), "PF\n"), 0);
}

// A fixed range too small for the reading shows an overload text without a decimal point.
TEST(Ranging, OverloadShowsNoDecimalPoint) {
  auto meter = meter_of(MeterModel::kKM481);
  const std::string rec = ask(meter, "R1;V1;A1;?S");  // 2.5 A on the 0.2 A range
  const std::string amps = window(rec, position(rec, "A") - 5, 5);
  EXPECT_EQ(trim(amps), "OL");
}

// Bytes at another speed or format are logged but never answered.
TEST(LineSettings, ForeignSpeedOrFormatIsIgnored) {
  for (const LineSettings& foreign :
       {LineSettings{1200, 'N', 8, 1}, LineSettings{9600, 'N', 8, 1}, LineSettings{2400, 'E', 7, 1},
        LineSettings{2400, 'N', 8, 2}, LineSettings{2400, 'O', 8, 1}}) {
    auto meter = meter_of(MeterModel::kKM483);
    EXPECT_TRUE(send(meter, "?S", kStart, foreign).empty())
        << foreign.baud << foreign.parity << foreign.data_bits << foreign.stop_bits;
    ASSERT_EQ(meter.lines_heard().size(), 1u);
    EXPECT_FALSE(meter.lines_heard()[0].understood);
    EXPECT_EQ(meter.lines_heard()[0].line, foreign);
    EXPECT_EQ(meter.answers_sent(), 0);
  }
}

// The meter set to 9600 baud answers at 9600 only.
TEST(LineSettings, FollowTheMetersOwnSpeed) {
  MeterOptions options;
  options.baud = 9600;
  SimulatedMeter meter(options);
  EXPECT_TRUE(send(meter, "?S", kStart, k2400).empty());
  EXPECT_FALSE(send(meter, "?S", kStart, {9600, 'N', 8, 1}).empty());
}

// A speed change in the middle of a line spoils it: the part before is logged as not understood
// and only the rest counts.
TEST(LineSettings, ChangeMidLineDropsTheStart) {
  auto meter = meter_of(MeterModel::kKM481);
  meter.hear('?', LineSettings{1200, 'N', 8, 1}, kStart);
  EXPECT_EQ(text_of(send(meter, "?W", kStart)).substr(5), " WT\n");
  ASSERT_EQ(meter.lines_heard().size(), 2u);
  EXPECT_EQ(meter.lines_heard()[0].text, "?");
  EXPECT_FALSE(meter.lines_heard()[0].understood);
  EXPECT_EQ(meter.lines_heard()[1].text, "?W");
  EXPECT_TRUE(meter.lines_heard()[1].understood);
}

// The log holds every line with the settings it came in at, carriage returns included.
TEST(Log, RecordsEveryLineHeard) {
  auto meter = meter_of(MeterModel::kKM483);
  send(meter, "?S", 1.0, {1200, 'N', 8, 1});
  send(meter, "R0;?W\r", 2.0);
  ASSERT_EQ(meter.lines_heard().size(), 2u);
  EXPECT_EQ(meter.lines_heard()[0].line.baud, 1200);
  EXPECT_EQ(meter.lines_heard()[1].text, "R0;?W\r");
  EXPECT_DOUBLE_EQ(meter.lines_heard()[1].at, 2.0);
  EXPECT_TRUE(meter.lines_heard()[1].understood);
}

// The answer starts after the processing delay and each byte takes ten bit times.
TEST(Pacing, FollowsTheProcessingDelayAndTheLineSpeed) {
  MeterOptions options;
  options.processing_delay = 0.2;
  SimulatedMeter meter(options);
  const auto bytes = send(meter, "?W;?S", kStart);
  ASSERT_FALSE(bytes.empty());
  const double byte_time = 10.0 / 2400.0;
  EXPECT_NEAR(bytes.front().at, kStart + 0.2 + byte_time, 1e-9);
  for (std::size_t i = 1; i < bytes.size(); ++i)
    EXPECT_NEAR(bytes[i].at - bytes[i - 1].at, byte_time, 1e-9);
}

// A line heard while an answer is still going out is answered after it, never on top of it.
TEST(Pacing, QueuesAnAnswerBehindTheOneGoingOut) {
  auto meter = meter_of(MeterModel::kKM481);
  const auto first = send(meter, "?S", kStart);
  const auto second = send(meter, "?W", kStart + 0.01);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NEAR(second.front().at, first.back().at + 10.0 / 2400.0, 1e-9);
}

// Watt figures of 10000 W and more come in kilowatts and read back as watts times 1000.
TEST(Kilowatts, ComeWithTheKPrefix) {
  MeterOptions options;
  options.model = MeterModel::kKM487;
  options.load.volts = 400.0;
  options.load.amps = 35.0;
  options.load.power_factor = 0.99;
  SimulatedMeter meter(options);
  const std::string rec = ask(meter, "?W");
  const double watts = meter.reading_at(kStart).watts;
  ASSERT_GE(watts, 10000.0);
  const int kwt = position(rec, "KWT\n");
  ASSERT_GT(kwt, 0) << rec;
  EXPECT_NEAR(read_number(trim(window(rec, kwt + 1 - 6, 5))) * 1000.0, watts, 5.0);
  const ParsedReply parsed = parse_reply(rec + ask(meter, "?S;?P;?VA;?VR"), 3);
  ASSERT_TRUE(parsed.FUNC1.has_value());
  EXPECT_EQ(parsed.FUNC1->substr(parsed.FUNC1->size() - 3), "KWT");
}

// The same seed gives the same load; the load drifts slowly; another seed gives another load.
TEST(Load, IsDeterministicAndSlow) {
  MeterOptions options;
  options.seed = 7;
  const SimulatedMeter a(options), b(options);
  options.seed = 8;
  const SimulatedMeter c(options);
  EXPECT_DOUBLE_EQ(a.reading_at(5000.0).watts, b.reading_at(5000.0).watts);
  EXPECT_NE(a.reading_at(5000.0).watts, c.reading_at(5000.0).watts);
  for (double t = 0.0; t < 3600.0; t += 1.0) {
    const Reading now = a.reading_at(t), next = a.reading_at(t + 1.0);
    EXPECT_LT(std::fabs(next.watts - now.watts), 0.02 * now.watts);
    EXPECT_NEAR(now.volts, 110.0, 1.2);
    EXPECT_NEAR(now.hertz, 60.0, 0.03);
    EXPECT_NEAR(now.watts, now.volts * now.amps * now.power_factor, 1e-9);
    EXPECT_NEAR(now.volt_amps * now.volt_amps, now.watts * now.watts + now.vars * now.vars, 1e-6);
  }
}

// A meter told to fall silent answers that many lines, then none.
TEST(Faults, SilentAfterSomeAnswers) {
  MeterFaults faults;
  faults.silent_after = 2;
  auto meter = meter_of(MeterModel::kKM481, faults);
  EXPECT_NE(ask(meter, "?S"), "");
  EXPECT_EQ(ask(meter, "R0"), "");  // no answer, does not count
  EXPECT_NE(ask(meter, "?S"), "");
  EXPECT_EQ(ask(meter, "?S"), "");
  EXPECT_EQ(meter.answers_sent(), 2);
  EXPECT_EQ(meter.lines_heard().size(), 4u);
}

struct MissingCase {
  const char* token;
  MeterModel model;
  std::string_view error;
};

class MissingToken : public ::testing::TestWithParam<MissingCase> {};

// A missing token is absent from the whole reply, and the program's parser reports it.
TEST_P(MissingToken, IsAbsentAndStopsTheParse) {
  const auto& c = GetParam();
  MeterFaults faults;
  faults.missing_token = c.token;
  auto meter = meter_of(c.model, faults);
  const std::string rec = ask(meter, run_command(c.model, 1, "R0;"));
  EXPECT_EQ(position(rec, c.token), 0) << rec;
  EXPECT_EQ(position(rec, "\n\n"), 0);
  if (c.error.empty()) {
    EXPECT_FALSE(reply_accepted(rec, program_model(c.model)));
  } else {
    ASSERT_TRUE(reply_accepted(rec, program_model(c.model)));
    EXPECT_EQ(parse_reply(rec, program_model(c.model)).error, c.error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, MissingToken,
    ::testing::Values(MissingCase{"WT", MeterModel::kKM481, texts::kModelSettingError},
                      MissingCase{"PF", MeterModel::kKM481, {}},
                      MissingCase{"WT", MeterModel::kKM487, texts::kModelSettingError},
                      MissingCase{"PF", MeterModel::kKM483, texts::kModelSettingError},
                      MissingCase{"VA", MeterModel::kKM483, texts::kDataReadingError},
                      MissingCase{"VR", MeterModel::kKM487, texts::kDataReadingError}),
    [](const auto& test) { return std::string(model_name(test.param.model)) + test.param.token; });

// With the carriage-return fault every line ends "\r\n", which a KM481 reply never passes.
TEST(Faults, CarriageReturnBeforeEachLineFeed) {
  MeterFaults faults;
  faults.carriage_return = true;
  auto meter = meter_of(MeterModel::kKM481, faults);
  const std::string rec = ask(meter, "?W;?S");
  EXPECT_EQ(position(rec, "WT\r\n"), 7);
  EXPECT_NE(position(rec, "PF\r\n"), 0);
  EXPECT_FALSE(reply_accepted(rec, 1));
}

// A reply cut short lacks its last bytes; the faults start at the answer numbered faults_from.
TEST(Faults, CutShortFromTheChosenAnswerOn) {
  MeterFaults faults;
  faults.cut_short = 3;
  faults.faults_from = 1;
  auto meter = meter_of(MeterModel::kKM481, faults);
  const std::string whole = meter.answer_text("?S", kStart);
  EXPECT_EQ(ask(meter, "?S"), whole);
  EXPECT_EQ(ask(meter, "?S"), whole.substr(0, whole.size() - 3));
}

// Model names read back in any case; other texts name no model.
TEST(Models, ParseByName) {
  EXPECT_EQ(parse_model("km487"), MeterModel::kKM487);
  EXPECT_EQ(parse_model("KM481"), MeterModel::kKM481);
  EXPECT_FALSE(parse_model("KM489").has_value());
  EXPECT_EQ(model_name(MeterModel::kKM483), "KM483");
}

}  // namespace
}  // namespace km475::sim
