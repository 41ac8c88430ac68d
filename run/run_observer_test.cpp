// What the measurement run tells its observer, in virtual time: the start, one record for every
// accepted and accounted reply with that reply's own texts, the watt figure and the energy after
// it and the moment it was accepted; a poll report at every poll; the end, once each per run and
// in that order; nothing for a run that never begins; and samples the observer could not keep
// told once at the end, without stopping or pausing the run.
#include "core/run_observer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "console/keys.h"
#include "core/texts.h"
#include "run/energy.h"
#include "run/measurement_run.h"
#include "run/reply_parser.h"
#include "testing/recording_observer.h"
#include "testing/scripted_reply_line.h"
#include "testing/virtual_world.h"

namespace km475 {
namespace {

using testing::RecordingObserver;
using testing::ScriptedReplyLine;
using testing::VirtualWorld;

constexpr double kPollSeconds = 0.1;
constexpr double kTolerance = 1e-9;
constexpr double kEsc = 5.05;  // the key that ends a run that does not end by itself

// A world whose runs `observer` follows, with `meter` (nullopt: none) on port 1.
VirtualWorld::Options observed_by(RecordingObserver& observer,
                                  std::optional<sim::MeterModel> meter) {
  VirtualWorld::Options o;
  o.meter = meter;
  o.run_observer = &observer;
  return o;
}

class RunObserverTest : public ::testing::Test {
 protected:
  explicit RunObserverTest(sim::MeterModel model = sim::MeterModel::kKM483)
      : world_(observed_by(observer_, model)) {}

  // A run with file saving off, ended by Esc at kEsc seconds.
  void run_until_esc(int model) {
    world_.g().MODEL = model;
    world_.g().SAVEF = 1;
    world_.keys().press_at(kEsc, key::kEsc);
    KM475232(world_.ctx());
  }

  RecordingObserver observer_;
  VirtualWorld world_;
};

// The texts of a reply as the parser cuts them out of `reply` ("" where it sets none).
std::vector<std::string> parsed_texts(const std::string& reply, int model) {
  const ParsedReply parsed = parse_reply(reply, model);
  std::vector<std::string> texts;
  for (const auto* text : {&parsed.VOLT, &parsed.CURR, &parsed.FUNC1, &parsed.PF, &parsed.VA,
                           &parsed.VAR, &parsed.FREQ}) {
    texts.push_back(text->value_or(""));
  }
  return texts;
}

std::vector<std::string> texts_of(const RecordingObserver::Reply& t) {
  return {t.volt, t.curr, t.watt, t.pf, t.va, t.var, t.freq};
}

// Every reply the meter sent before Esc is one record: the texts the meter's answer holds, the
// model, the moment of the poll that accepted it (after its command, when the next goes out), its
// watt figure, and the energy total after it, as the spans between the replies give it.
TEST_F(RunObserverTest, EachAcceptedReplyIsOneRecordWithItsOwnTexts) {
  run_until_esc(2);
  const auto& heard = world_.meter()->lines_heard();
  const auto& replies = observer_.replies;
  ASSERT_GE(replies.size(), 10u);
  // Every command but the closing one was answered and its answer accepted.
  ASSERT_EQ(heard.size(), replies.size() + 2);  // the last command's answer came after Esc; LOC
  double watthours = 0.0;
  double previous = 0.0;
  for (std::size_t i = 0; i < replies.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string answer = world_.meter()->answer_text(heard[i].text, heard[i].at);
    EXPECT_EQ(texts_of(replies[i]), parsed_texts(answer, 2));
    EXPECT_EQ(replies[i].model, 2);
    EXPECT_GT(replies[i].elapsed, heard[i].at);
    EXPECT_LE(replies[i].elapsed, heard[i + 1].at);  // the next command goes out at once
    const double polls = replies[i].elapsed / kPollSeconds;
    EXPECT_NEAR(polls, std::round(polls), 1e-6);
    EXPECT_DOUBLE_EQ(replies[i].watt_figure, *watt_reading(answer));
    watthours += *watt_reading(answer) * (replies[i].elapsed - previous) / 3600.0;
    previous = replies[i].elapsed;
    EXPECT_NEAR(replies[i].watthours, watthours, 1e-9);
    EXPECT_EQ(replies[i].watthours_text, format_watthours(watthours));
  }
  EXPECT_EQ(observer_.count("began"), 1);
  EXPECT_EQ(observer_.count("ended"), 1);
}

// Every poll is reported, 0.1 s apart from the first one on, until Esc.
TEST_F(RunObserverTest, EveryPollIsReported) {
  run_until_esc(2);
  const auto& polls = observer_.polls;
  ASSERT_GE(polls.size(), 40u);
  EXPECT_NEAR(polls.front(), kPollSeconds, kTolerance);
  for (std::size_t i = 1; i < polls.size(); ++i) {
    EXPECT_NEAR(polls[i] - polls[i - 1], kPollSeconds, kTolerance) << i;
  }
  EXPECT_LE(polls.back(), kEsc);
}

// A run that ends at its record total still hands on the reply that wrote the last record.
TEST_F(RunObserverTest, ReplyThatEndsTheRunIsTaken) {
  world_.g().MODEL = 2;
  world_.g().SAVEF = 2;
  world_.g().TCNT_VAL = 1;
  KM475232(world_.ctx());
  ASSERT_EQ(observer_.replies.size(), 1u);
  EXPECT_FALSE(observer_.replies[0].watt.empty());
  EXPECT_EQ(observer_.count("ended"), 1);
}

// Two runs: each begins and ends the observer once, and elapsed times start again from the second
// run's start.
TEST_F(RunObserverTest, EachRunBeginsAgain) {
  run_until_esc(2);
  const std::size_t first = observer_.replies.size();
  const double second_start = world_.time().monotonic();
  world_.keys().press_at(second_start + kEsc, key::kEsc);
  KM475232(world_.ctx());
  EXPECT_EQ(observer_.count("began"), 2);
  EXPECT_EQ(observer_.count("ended"), 2);
  ASSERT_GT(observer_.replies.size(), first);
  EXPECT_LT(observer_.replies[first].elapsed, observer_.replies[first - 1].elapsed);
  EXPECT_LT(observer_.replies.back().elapsed, kEsc);
}

// An observer that could not keep the run's samples: the run still goes on until Esc, telling it
// every reply, and "Samples write error" shows once, after the closing command, for the message's
// three seconds.
TEST_F(RunObserverTest, SamplesNotKeptAreToldOnceAtTheEnd) {
  observer_.keeps_everything = false;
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
  EXPECT_GE(observer_.replies.size(), 10u);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(world_.g().ERRSTR, texts::kSamplesWriteError);
  // Esc, one second, LOC, one second, then the message.
  EXPECT_NEAR(first_shown, kEsc + 2.0, 0.1);
  EXPECT_EQ(world_.lines_heard().back(), "LOC;");
  EXPECT_NEAR(world_.time().monotonic(), kEsc + 2.0 + 3.0, 0.1);
}

// A reply that cannot be parsed ends the run with its own message and is not told.
TEST(RunObserver, ReplyWithParseErrorIsNotTold) {
  RecordingObserver observer;
  VirtualWorld::Options o = observed_by(observer, sim::MeterModel::kKM483);
  o.faults.missing_token = "VA";
  VirtualWorld world(o);
  world.g().MODEL = 2;
  KM475232(world.ctx());
  EXPECT_TRUE(observer.replies.empty());
  EXPECT_EQ(world.g().ERRSTR, texts::kDataReadingError);
  EXPECT_EQ(observer.count("ended"), 1);
}

// A model-1 reply without a voltage or a current leaves those texts empty in its record, though
// the run keeps showing (and recording) the texts of the reply before.
TEST(RunObserver, ReadingAReplyDoesNotCarryIsEmpty) {
  RecordingObserver observer;
  VirtualWorld world(observed_by(observer, std::nullopt));
  ScriptedReplyLine line(world.time(), world.pc(), 0);
  line.then_answer({{0.05, " 271.4 WT\n110.0V 2.345A 0.950PF\n"}})
      .then_answer({{0.05, " 272.0 WT\n 0.951PF\n"}});
  world.g().MODEL = 1;
  world.g().SAVEF = 1;
  KM475232(world.ctx());  // the third command gets no answer: the communication error
  ASSERT_EQ(observer.replies.size(), 2u);
  EXPECT_EQ(texts_of(observer.replies[0]),
            (std::vector<std::string>{"110.0V", "2.345A", "271.4 WT", "0.950PF", "", "", ""}));
  EXPECT_EQ(texts_of(observer.replies[1]),
            (std::vector<std::string>{"", "", "272.0 WT", "0.951PF", "", "", ""}));
  EXPECT_EQ(observer.replies[1].model, 1);
}

// The observer hears the start, every accounted reply with the time since the start, the watt
// figure and the energy the screen shows, and the end, once each and in that order.
TEST(RunObserver, FollowsTheRun) {
  RecordingObserver observer;
  VirtualWorld world(observed_by(observer, sim::MeterModel::kKM481));
  world.g().MODEL = 1;
  world.g().SAVEF = kSavingOff;
  world.keys().press_at(10.0, key::kEsc);
  std::size_t replies_at_five = 0;
  std::string watt_at_five;
  std::string energy_at_five;
  world.time().schedule(5.0, [&] {
    replies_at_five = observer.replies.size();
    watt_at_five = world.screen().text_at(18, 18, 5);
    energy_at_five = world.screen().text_at(19, 18, 11);
  });
  KM475232(world.ctx());

  ASSERT_GE(observer.events.size(), 3u);
  EXPECT_EQ(observer.events.front(), "began");
  EXPECT_EQ(observer.events.back(), "ended");
  EXPECT_EQ(observer.count("began"), 1);
  EXPECT_EQ(observer.count("ended"), 1);
  EXPECT_EQ(observer.replies.size(), observer.events.size() - 2);
  double previous = 0.0;
  for (const RecordingObserver::Reply& reply : observer.replies) {
    EXPECT_GT(reply.elapsed, previous);
    EXPECT_LT(reply.elapsed, 10.0);
    previous = reply.elapsed;
  }
  ASSERT_GT(replies_at_five, 0u);
  const RecordingObserver::Reply& shown = observer.replies[replies_at_five - 1];
  EXPECT_DOUBLE_EQ(shown.watt_figure, std::stod(watt_at_five));
  EXPECT_EQ(format_watthours(shown.watthours), energy_at_five);
  EXPECT_EQ(shown.watthours_text, energy_at_five);
}

// A run whose report cannot be created never begins: the observer hears nothing.
TEST(RunObserver, HearsNothingWithoutAReport) {
  RecordingObserver observer;
  VirtualWorld world(observed_by(observer, sim::MeterModel::kKM481));
  world.g().MODEL = 1;
  world.g().SAVEF = kSavingOn;
  world.g().FNAME = "NO/SUCH/DIR";
  KM475232(world.ctx());
  EXPECT_TRUE(observer.events.empty());
  EXPECT_TRUE(observer.polls.empty());
}

}  // namespace
}  // namespace km475
