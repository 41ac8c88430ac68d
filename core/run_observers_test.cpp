// The fan-out of run observers: every call reaches every observer added, in the order added; the
// end is told to all of them even after one answers that it could not keep its samples, and the
// answer is false when any of them could not.
#include "core/run_observers.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testing/recording_observer.h"

namespace km475 {
namespace {

using testing::RecordingObserver;

// A run of one reply and one poll through the fan-out; its answer at the end.
bool one_run(RunObserver& observer) {
  observer.run_began();
  observer.polled(0.1);
  observer.reply_accounted({.elapsed = 0.2, .texts = {.watt = "271.4 WT"}, .watt = 271.4});
  return observer.run_ended();
}

// Nobody added: the calls go nowhere and nothing was lost.
TEST(RunObservers, WithoutObserversKeepsEverything) {
  RunObservers nobody;
  EXPECT_TRUE(one_run(nobody));
}

// Each observer hears every call with the same record.
TEST(RunObservers, EveryObserverHearsEveryCall) {
  RecordingObserver first;
  RecordingObserver second;
  RunObservers both;
  both.add(first);
  both.add(second);
  EXPECT_TRUE(one_run(both));
  for (const RecordingObserver* observer : {&first, &second}) {
    EXPECT_EQ(observer->events, (std::vector<std::string>{"began", "reply", "ended"}));
    EXPECT_EQ(observer->polls, (std::vector<double>{0.1}));
    ASSERT_EQ(observer->replies.size(), 1u);
    EXPECT_EQ(observer->replies[0].elapsed, 0.2);
    EXPECT_EQ(observer->replies[0].watt, "271.4 WT");
    EXPECT_EQ(observer->replies[0].watt_figure, 271.4);
  }
}

// The calls reach the observers in the order they were added.
TEST(RunObservers, InTheOrderAdded) {
  std::vector<std::string> heard;
  class Named final : public RunObserver {
   public:
    Named(std::string name, std::vector<std::string>& heard)
        : name_(std::move(name)), heard_(heard) {}
    void run_began() override { heard_.push_back(name_); }
    void reply_accounted(const AccountedReply&) override { heard_.push_back(name_); }
    void polled(double) override { heard_.push_back(name_); }
    bool run_ended() override {
      heard_.push_back(name_);
      return true;
    }

   private:
    std::string name_;
    std::vector<std::string>& heard_;
  };
  Named a("a", heard);
  Named b("b", heard);
  RunObservers both;
  both.add(a);
  both.add(b);
  one_run(both);
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "b", "a", "b", "a", "b", "a", "b"}));
}

// One observer that lost samples makes the answer false, wherever it stands; the others still
// hear the end.
TEST(RunObservers, AnyLossIsTheAnswerAndAllHearTheEnd) {
  for (const bool first_loses : {true, false}) {
    SCOPED_TRACE(first_loses);
    RecordingObserver first;
    RecordingObserver second;
    (first_loses ? first : second).keeps_everything = false;
    RunObservers both;
    both.add(first);
    both.add(second);
    EXPECT_FALSE(one_run(both));
    EXPECT_EQ(first.count("ended"), 1);
    EXPECT_EQ(second.count("ended"), 1);
  }
}

}  // namespace
}  // namespace km475
