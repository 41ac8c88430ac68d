#pragma once
// A panel's value axis: the window around the data and a round step between its labels.
#include "plot/time_buckets.h"

namespace km475 {

// The data's range with a twentieth of it as room either side; a constant gets a unit (or a
// twentieth of its size, when larger) either side, and no data the window 0 to 1.
ValueRange value_window(const ValueRange& data);

struct ValueTicks {
  double step;   // 1, 2 or 5 times a power of ten
  int subticks;  // intervals between two labelled ticks
};

// The finest round step that puts at most `max_labels` labels on `window` (at least 1).
ValueTicks choose_value_ticks(const ValueRange& window, int max_labels);

}  // namespace km475
