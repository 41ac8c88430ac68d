#include "console/terminal_signals.h"

#include <atomic>
#include <cerrno>
#include <stdexcept>

#include "console/curses_terminal.h"

namespace km475 {
namespace {

// The terminal the handlers talk to; null outside a TerminalSignals lifetime.
std::atomic<CursesTerminal*> g_terminal{nullptr};
static_assert(std::atomic<CursesTerminal*>::is_always_lock_free);

extern "C" void on_stop_signal(int signal_number) {
  const int saved_errno = errno;
  if (CursesTerminal* terminal = g_terminal.load()) terminal->signal_stop(signal_number);
  errno = saved_errno;
}

extern "C" void on_resize_signal(int /*signal_number*/) {
  const int saved_errno = errno;
  if (CursesTerminal* terminal = g_terminal.load()) terminal->signal_resize();
  errno = saved_errno;
}

struct sigaction action_for(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return action;
}

}  // namespace

TerminalSignals::TerminalSignals(CursesTerminal& terminal) {
  CursesTerminal* expected = nullptr;
  if (!g_terminal.compare_exchange_strong(expected, &terminal)) {
    throw std::logic_error("TerminalSignals: another instance is active");
  }
  const struct sigaction stop = action_for(on_stop_signal);
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    sigaction(kStopSignals[i], &stop, &previous_stop_[i]);
  }
  const struct sigaction resize = action_for(on_resize_signal);
  sigaction(SIGWINCH, &resize, &previous_winch_);
}

TerminalSignals::~TerminalSignals() {
  sigaction(SIGWINCH, &previous_winch_, nullptr);
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    sigaction(kStopSignals[i], &previous_stop_[i], nullptr);
  }
  g_terminal.store(nullptr);
}

}  // namespace km475
