#pragma once
// Test support: a sample sink in memory that keeps every call the run makes, with copies of the
// sample texts, and answers run_ended() as told, to show how the run hands its replies on and
// how it takes a failure.
#include <string>
#include <vector>

#include "core/sample_sink.h"

namespace km475 {

class RecordingSamples final : public SampleSink {
 public:
  struct Taken {
    double elapsed;
    int model;
    std::string volt, curr, watt, pf, va, var, freq, watthours;
  };

  void run_began() override { ++runs_begun; }
  void take(const Sample& s) override {
    taken.push_back({s.elapsed, s.model, std::string(s.volt), std::string(s.curr),
                     std::string(s.watt), std::string(s.pf), std::string(s.va), std::string(s.var),
                     std::string(s.freq), std::string(s.watthours)});
  }
  void polled(double elapsed) override { polls.push_back(elapsed); }
  bool run_ended() override {
    ++runs_ended;
    return keeps_everything;
  }

  bool keeps_everything = true;  // the answer of run_ended()
  int runs_begun = 0;
  int runs_ended = 0;
  std::vector<Taken> taken;
  std::vector<double> polls;
};

}  // namespace km475
