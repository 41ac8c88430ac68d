// km475-terminal-probe: the curses terminal on its own, for the end-to-end tests.
//
// Draws a fixed screen (a line cut at column 79, the Big5 status text, the three colours), then
// reads keys with a 0.1 s time-out: each time-out advances TICKS, each key shows its code. "E"
// ends it with status 0; a stop signal ends it with 128 + the signal.
#include <cstdio>
#include <exception>
#include <string>

#include "console/curses_terminal.h"
#include "console/terminal_signals.h"
#include "core/texts.h"

namespace km475 {
namespace {

constexpr double kPollSeconds = 0.1;
constexpr int kEndKey = 'E';
constexpr int kSignalStatusBase = 128;

void draw_screen(Screen& screen) {
  screen.clear_all();
  screen.write(0, 0, "km475 terminal probe");
  screen.write(0, 70, "0123456789CUT");  // cut after column 79
  screen.write(5, 5, " HIGHLIGHT ", Colour::kHighlight);
  screen.write(23, 0, texts::kPortOutOfRange, Colour::kHighlight);
  screen.write(24, 0, texts::kDiskWriteError, Colour::kMessage);
  screen.move_cursor(24, 0);
}

int run(CursesTerminal& terminal) {
  draw_screen(terminal);
  long ticks = 0;
  for (;;) {
    terminal.write(3, 0, "TICKS: " + std::to_string(ticks));
    const int code = terminal.poll_key(kPollSeconds);
    if (terminal.stop_requested()) return kSignalStatusBase + terminal.stop_signal();
    if (code == kEndKey) return 0;
    if (code == key::kNone) {
      ++ticks;
    } else {
      terminal.clear(2, 0, 2, 79);
      terminal.write(2, 0, "LAST KEY: " + std::to_string(code));
    }
  }
}

}  // namespace
}  // namespace km475

int main() {
  try {
    km475::CursesTerminal terminal;
    const km475::TerminalSignals signals(terminal);
    return km475::run(terminal);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "km475-terminal-probe: %s\n", error.what());
    return 1;
  }
}
