#pragma once
// Where the measurement run hands every accepted reply, as it comes, for a stream of samples
// (km475 --samples FILE). The run knows nothing of files: it reports that a run begins, each
// accepted and accounted reply, each poll (the sink's chance to put what it holds on disk
// without a thread of its own) and the end of the run. A sink that fails keeps its failure to
// itself until the end of the run, which must not stop or wait for it.
#include <string_view>

namespace km475 {

// One accepted reply. The texts are this reply's reading texts as the run cut them, each with
// its unit ("" for a reading this reply did not carry); they live until the call returns.
struct Sample {
  double elapsed = 0.0;  // seconds since the run began, on the monotonic clock
  int model = 1;         // MODEL of the run
  std::string_view volt, curr, watt, pf, va, var, freq;
  std::string_view watthours;  // the run's energy total after this reply, as shown (WATTHS)
};

class SampleSink {
 public:
  virtual ~SampleSink() = default;
  // A run begins polling; elapsed times count from here.
  virtual void run_began() = 0;
  virtual void take(const Sample& sample) = 0;
  // Every poll of the run, elapsed seconds since it began.
  virtual void polled(double elapsed) = 0;
  // The run is over; false when something of it could not be kept (told once, by the run).
  virtual bool run_ended() = 0;
};

// The sink of a start without --samples: takes everything, keeps nothing.
class NoSamples final : public SampleSink {
 public:
  void run_began() override {}
  void take(const Sample&) override {}
  void polled(double) override {}
  bool run_ended() override { return true; }
};

}  // namespace km475
