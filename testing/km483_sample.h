#pragma once
// The sample of a full KM483 reply as the run cuts it (every reading, no overload), for tests of
// what the samples file makes of it.
#include "core/run_observer.h"

namespace km475::testing {

inline AccountedReply km483_sample(double elapsed = 0.4) {
  AccountedReply s;
  s.elapsed = elapsed;
  s.model = 2;
  s.texts = {"110.00", "2.50", "271.4 WT", "0.950PF", "275.0VA", "86.2VR", "60.00Hz"};
  s.watthours_text = "      0.029";
  return s;
}

}  // namespace km475::testing
