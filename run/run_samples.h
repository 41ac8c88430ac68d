#pragma once
// The measurement run's side of the sample sink: begins the sink's run when constructed (after
// the port set-up, where the energy span starts too), and times every sample and poll from there
// on the monotonic clock.
#include <string_view>

#include "clock/clock.h"
#include "core/sample_sink.h"
#include "run/reply_parser.h"

namespace km475 {

class RunSamples {
 public:
  RunSamples(SampleSink& sink, const Clock& clock, int model);

  // An accepted and accounted reply: the texts it set (none where it set nothing) and the
  // watt-hour total after it.
  void take(const ParsedReply& reply, std::string_view watthours);
  void polled();
  // The run is over; false when the sink could not keep all of it.
  bool ended();

 private:
  double elapsed() const { return clock_.monotonic() - began_; }

  SampleSink& sink_;
  const Clock& clock_;
  int model_;
  double began_;
};

}  // namespace km475
