#pragma once
// The sample of a full KM483 reply as the run cuts it (every reading, no overload), for tests of
// what the samples file makes of it.
#include "core/sample_sink.h"

namespace km475::testing {

inline Sample km483_sample(double elapsed = 0.4) {
  Sample s;
  s.elapsed = elapsed;
  s.model = 2;
  s.volt = "110.00";
  s.curr = "2.50";
  s.watt = "271.4 WT";
  s.pf = "0.950PF";
  s.va = "275.0VA";
  s.var = "86.2VR";
  s.freq = "60.00Hz";
  s.watthours = "      0.029";
  return s;
}

}  // namespace km475::testing
