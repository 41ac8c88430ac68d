#pragma once
// Routes the signals that end or reshape a terminal session to one CursesTerminal.
//
// SIGTERM, SIGHUP, SIGINT and SIGQUIT become a stop request (every key read answers Esc, so a
// run shuts down as after Esc and the main loop ends); SIGWINCH makes the terminal apply its new
// size. The handlers only touch an atomic and the terminal's wake-up descriptor. One instance at a
// time; the destructor puts the previous dispositions back. Declare it right after the terminal, so
// that it ends before the terminal does:
//
//   CursesTerminal terminal;
//   const TerminalSignals signals(terminal);
#include <signal.h>

#include <array>

namespace km475 {

class CursesTerminal;

class TerminalSignals {
 public:
  static constexpr std::array<int, 4> kStopSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

  explicit TerminalSignals(CursesTerminal& terminal);
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

 private:
  std::array<struct sigaction, kStopSignals.size()> previous_stop_{};
  struct sigaction previous_winch_ {};
};

}  // namespace km475
