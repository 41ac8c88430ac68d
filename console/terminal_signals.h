#pragma once
// Routes the signals that end, suspend or reshape a terminal session to one CursesTerminal.
//
// The signals that would otherwise end the program with the terminal and the serial devices left
// as they stand become a stop request (every key read answers Esc, so a run shuts down as after
// Esc and the main loop ends): SIGTERM, SIGHUP, SIGINT and SIGQUIT, the user's SIGUSR1 and
// SIGUSR2, the timers' SIGALRM, SIGVTALRM and SIGPROF, and SIGXCPU (the processor time limit).
// SIGTSTP (Ctrl-Z) suspends: the terminal is left as found before the process stops, and taken
// again on continuing; SIGCONT after any other stop takes the terminal again and redraws.
// SIGWINCH makes the terminal apply its new size. The handlers only touch atomics and the
// terminal's wake-up descriptor. One instance at a time; the destructor puts the previous
// dispositions back. Declare it right after the terminal, so that it ends before the terminal
// does:
//
//   CursesTerminal terminal;
//   const TerminalSignals signals(terminal);
//
// SIGPIPE and SIGXFSZ are not routed here: the program ignores them for good (app/main.cpp), so
// that a write to a pipe without a reader or past the file size limit fails with an error.
#include <signal.h>

#include <array>
#include <cstddef>

namespace km475 {

class CursesTerminal;

class TerminalSignals {
 public:
  static constexpr std::array<int, 10> kStopSignals = {
      SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};

  explicit TerminalSignals(CursesTerminal& terminal);
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

 private:
  // The other signals handled, each with its handler.
  struct Routed {
    int signal_number;
    void (*handler)(int);
  };
  static constexpr std::size_t kRoutedCount = 3;  // SIGWINCH, SIGTSTP, SIGCONT
  static const std::array<Routed, kRoutedCount> kRouted;

  std::array<struct sigaction, kStopSignals.size()> previous_stop_{};
  std::array<struct sigaction, kRoutedCount> previous_routed_{};
};

}  // namespace km475
