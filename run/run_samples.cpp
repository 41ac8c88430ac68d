/*
 * Stamps each parsed reply with the time since construction and passes it, like polls and the
 * run's end, straight to the sink.
 */
#include "run/run_samples.h"

#include <optional>
#include <string>

namespace km475 {
namespace {

// The view points into `reading`, so it holds only while that string lives unchanged.
std::string_view text_of(const std::optional<std::string>& reading) {
  return reading ? std::string_view(*reading) : std::string_view();
}

}  // namespace

RunSamples::RunSamples(SampleSink& sink, const Clock& clock, int model)
    : sink_(sink), clock_(clock), model_(model), began_(clock.monotonic()) {
  // `began_` is already set here, so time spent in this call counts as elapsed.
  sink_.run_began();
}

void RunSamples::take(const ParsedReply& reply, std::string_view watthours) {
  Sample sample;
  sample.elapsed = elapsed();
  sample.model = model_;
  sample.volt = text_of(reply.VOLT);
  sample.curr = text_of(reply.CURR);
  sample.watt = text_of(reply.FUNC1);
  sample.pf = text_of(reply.PF);
  sample.va = text_of(reply.VA);
  sample.var = text_of(reply.VAR);
  sample.freq = text_of(reply.FREQ);
  sample.watthours = watthours;
  sink_.take(sample);
}

void RunSamples::polled() { sink_.polled(elapsed()); }

bool RunSamples::ended() { return sink_.run_ended(); }

}  // namespace km475
