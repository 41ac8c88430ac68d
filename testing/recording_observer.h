#pragma once
// Test support: an observer of the runs in memory that keeps every call the run makes, in order,
// with copies of each reply's texts, and answers run_ended() as told, to show how the run tells
// its course and how it takes samples that could not be kept.
#include <string>
#include <vector>

#include "core/run_observer.h"

namespace km475::testing {

class RecordingObserver final : public RunObserver {
 public:
  // One accounted reply, its texts copied.
  struct Reply {
    double elapsed;
    int model;
    std::string volt, curr, watt, pf, va, var, freq;
    double watt_figure;
    double watthours;
    std::string watthours_text;
  };

  void run_began() override { events.push_back("began"); }
  void reply_accounted(const AccountedReply& r) override {
    events.push_back("reply");
    const ReadingTexts& t = r.texts;
    replies.push_back({r.elapsed, r.model, std::string(t.volt), std::string(t.curr),
                       std::string(t.watt), std::string(t.pf), std::string(t.va),
                       std::string(t.var), std::string(t.freq), r.watt, r.watthours,
                       std::string(r.watthours_text)});
  }
  void polled(double elapsed) override { polls.push_back(elapsed); }
  bool run_ended() override {
    events.push_back("ended");
    return keeps_everything;
  }

  int count(const std::string& event) const {
    int n = 0;
    for (const std::string& e : events) n += e == event ? 1 : 0;
    return n;
  }

  bool keeps_everything = true;     // the answer of run_ended()
  std::vector<std::string> events;  // "began", "reply" and "ended", in order (polls aside)
  std::vector<Reply> replies;
  std::vector<double> polls;
};

}  // namespace km475::testing
