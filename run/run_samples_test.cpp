// The measurement run's samples in virtual time, through the sample sink: one sample for every
// accepted and accounted reply with that reply's own texts, the energy after it and the moment
// it was accepted; a poll report at every poll; one begin and one end per run; and a sink that
// could not keep the run told once at its end, without stopping or pausing the run.
#include "run/run_samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/keys.h"
#include "core/texts.h"
#include "run/energy.h"
#include "run/measurement_run.h"
#include "run/recording_samples.h"
#include "run/reply_parser.h"
#include "testing/scripted_reply_line.h"
#include "testing/virtual_world.h"

namespace km475 {
namespace {

using testing::ScriptedReplyLine;
using testing::VirtualWorld;

constexpr double kPollSeconds = 0.1;
constexpr double kTolerance = 1e-9;
constexpr double kEsc = 5.05;  // the key that ends a run that does not end by itself

class RunSamplesTest : public ::testing::Test {
 protected:
  explicit RunSamplesTest(sim::MeterModel model = sim::MeterModel::kKM483)
      : world_(options(model, samples_)) {}

  static VirtualWorld::Options options(sim::MeterModel model, RecordingSamples& samples) {
    VirtualWorld::Options o;
    o.meter = model;
    o.samples = &samples;
    return o;
  }

  // A run with file saving off, ended by Esc at kEsc seconds.
  void run_until_esc(int model) {
    world_.g().MODEL = model;
    world_.g().SAVEF = 1;
    world_.keys().press_at(kEsc, key::kEsc);
    KM475232(world_.ctx());
  }

  RecordingSamples samples_;
  VirtualWorld world_;
};

// The texts of a sample as the parser cuts them out of `reply` ("" where it sets none).
std::vector<std::string> parsed_texts(const std::string& reply, int model) {
  const ParsedReply parsed = parse_reply(reply, model);
  std::vector<std::string> texts;
  for (const auto* text : {&parsed.VOLT, &parsed.CURR, &parsed.FUNC1, &parsed.PF, &parsed.VA,
                           &parsed.VAR, &parsed.FREQ}) {
    texts.push_back(text->value_or(""));
  }
  return texts;
}

std::vector<std::string> texts_of(const RecordingSamples::Taken& t) {
  return {t.volt, t.curr, t.watt, t.pf, t.va, t.var, t.freq};
}

// Every reply the meter sent before Esc is one sample: the texts the meter's answer holds, the
// model, the moment of the poll that accepted it (after its command, when the next goes out), and
// the energy total after it, as the spans between the samples give it.
TEST_F(RunSamplesTest, EachAcceptedReplyIsOneSampleWithItsOwnTexts) {
  run_until_esc(2);
  const auto& heard = world_.meter()->lines_heard();
  const auto& taken = samples_.taken;
  ASSERT_GE(taken.size(), 10u);
  // Every command but the closing one was answered and its answer accepted.
  ASSERT_EQ(heard.size(), taken.size() + 2);  // the last command's answer came after Esc; LOC
  double watthours = 0.0;
  double previous = 0.0;
  for (std::size_t i = 0; i < taken.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string answer = world_.meter()->answer_text(heard[i].text, heard[i].at);
    EXPECT_EQ(texts_of(taken[i]), parsed_texts(answer, 2));
    EXPECT_EQ(taken[i].model, 2);
    EXPECT_GT(taken[i].elapsed, heard[i].at);
    EXPECT_LE(taken[i].elapsed, heard[i + 1].at);  // the next command goes out at once
    const double polls = taken[i].elapsed / kPollSeconds;
    EXPECT_NEAR(polls, std::round(polls), 1e-6);
    watthours += *watt_reading(answer) * (taken[i].elapsed - previous) / 3600.0;
    previous = taken[i].elapsed;
    EXPECT_EQ(taken[i].watthours, format_watthours(watthours));
  }
  EXPECT_EQ(samples_.runs_begun, 1);
  EXPECT_EQ(samples_.runs_ended, 1);
}

// Every poll is reported, 0.1 s apart from the first one on, until Esc.
TEST_F(RunSamplesTest, EveryPollIsReported) {
  run_until_esc(2);
  const auto& polls = samples_.polls;
  ASSERT_GE(polls.size(), 40u);
  EXPECT_NEAR(polls.front(), kPollSeconds, kTolerance);
  for (std::size_t i = 1; i < polls.size(); ++i) {
    EXPECT_NEAR(polls[i] - polls[i - 1], kPollSeconds, kTolerance) << i;
  }
  EXPECT_LE(polls.back(), kEsc);
}

// A run that ends at its record total still hands on the reply that wrote the last record.
TEST_F(RunSamplesTest, ReplyThatEndsTheRunIsTaken) {
  world_.g().MODEL = 2;
  world_.g().SAVEF = 2;
  world_.g().TCNT_VAL = 1;
  KM475232(world_.ctx());
  ASSERT_EQ(samples_.taken.size(), 1u);
  EXPECT_FALSE(samples_.taken[0].watt.empty());
  EXPECT_EQ(samples_.runs_ended, 1);
}

// Two runs: each begins and ends the sink once, and elapsed times start again from the second
// run's start.
TEST_F(RunSamplesTest, EachRunBeginsAgain) {
  run_until_esc(2);
  const std::size_t first = samples_.taken.size();
  const double second_start = world_.time().monotonic();
  world_.keys().press_at(second_start + kEsc, key::kEsc);
  KM475232(world_.ctx());
  EXPECT_EQ(samples_.runs_begun, 2);
  EXPECT_EQ(samples_.runs_ended, 2);
  ASSERT_GT(samples_.taken.size(), first);
  EXPECT_LT(samples_.taken[first].elapsed, samples_.taken[first - 1].elapsed);
  EXPECT_LT(samples_.taken.back().elapsed, kEsc);
}

// A sink that could not keep the run: the run still goes on until Esc, taking every reply, and
// "Samples write error" shows once, after the closing command, for the message's three seconds.
TEST_F(RunSamplesTest, SinkFailureIsToldOnceAtTheEnd) {
  samples_.keeps_everything = false;
  int shown = 0;
  double first_shown = 0.0;
  std::string row;
  for (double t = 0.0; t < 15.0; t += 0.05) {
    world_.time().schedule(t, [&, t] {
      const std::string now = world_.screen().row_text(24);
      if (now.find(texts::kSamplesWriteError) != std::string::npos && row != now) {
        if (shown++ == 0) first_shown = t;
      }
      row = now;
    });
  }
  run_until_esc(2);
  EXPECT_GE(samples_.taken.size(), 10u);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(world_.g().ERRSTR, texts::kSamplesWriteError);
  // Esc, one second, LOC, one second, then the message.
  EXPECT_NEAR(first_shown, kEsc + 2.0, 0.1);
  EXPECT_EQ(world_.lines_heard().back(), "LOC;");
  EXPECT_NEAR(world_.time().monotonic(), kEsc + 2.0 + 3.0, 0.1);
}

// A reply that cannot be parsed ends the run with its own message and is no sample.
TEST(RunSamples, ReplyWithParseErrorIsNoSample) {
  RecordingSamples samples;
  VirtualWorld::Options o;
  o.meter = sim::MeterModel::kKM483;
  o.faults.missing_token = "VA";
  o.samples = &samples;
  VirtualWorld world(o);
  world.g().MODEL = 2;
  KM475232(world.ctx());
  EXPECT_TRUE(samples.taken.empty());
  EXPECT_EQ(world.g().ERRSTR, texts::kDataReadingError);
  EXPECT_EQ(samples.runs_ended, 1);
}

// A model-1 reply without a voltage or a current leaves those texts empty in its sample, though
// the run keeps showing (and recording) the texts of the reply before.
TEST(RunSamples, ReadingAReplyDoesNotCarryIsEmpty) {
  RecordingSamples samples;
  VirtualWorld::Options o;
  o.meter = std::nullopt;
  o.samples = &samples;
  VirtualWorld world(o);
  ScriptedReplyLine line(world.time(), world.pc(), 0);
  line.then_answer({{0.05, " 271.4 WT\n110.0V 2.345A 0.950PF\n"}})
      .then_answer({{0.05, " 272.0 WT\n 0.951PF\n"}});
  world.g().MODEL = 1;
  world.g().SAVEF = 1;
  KM475232(world.ctx());  // the third command gets no answer: the communication error
  ASSERT_EQ(samples.taken.size(), 2u);
  EXPECT_EQ(texts_of(samples.taken[0]),
            (std::vector<std::string>{"110.0V", "2.345A", "271.4 WT", "0.950PF", "", "", ""}));
  EXPECT_EQ(texts_of(samples.taken[1]),
            (std::vector<std::string>{"", "", "272.0 WT", "0.951PF", "", "", ""}));
  EXPECT_EQ(samples.taken[1].model, 1);
}

}  // namespace
}  // namespace km475
