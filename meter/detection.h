#pragma once
// The search for the meter's port and baud rate and the decision on its model, run once at
// start-up. Writes COM, BAUD, MBD and MODEL; leaves the port found set up with its receive
// interrupt installed.
#include "core/context.h"

namespace km475 {

void CHBAUD(Context& ctx);

}  // namespace km475
