#pragma once
// The program: start-up (defaults, menu wrap, banner, the search for the meter) and the main
// loop, which redraws the main screen, runs the menu and carries out the choice on every pass.
#include "core/context.h"

namespace km475 {

// Runs until EXIT is chosen or a stop was requested (a signal: every key read then answers Esc,
// so whatever waits ends as after Esc). The receive interrupt is removed on every way out.
// Answers the exit status: 0 after EXIT, 128 + the signal number after a stop.
int KM475(Context& ctx);

}  // namespace km475
