/*
 * Signal handlers reach the terminal through one global atomic pointer, because a handler is
 * passed only the signal number. The constructor claims that pointer before installing handlers
 * and saves each replaced disposition under its signal's index. The destructor restores them from
 * there.
 */
#include "console/terminal_signals.h"

#include <atomic>
#include <cerrno>
#include <stdexcept>

#include "console/curses_terminal.h"

namespace km475 {
namespace {

// The terminal the handlers talk to; null outside a TerminalSignals lifetime.
std::atomic<CursesTerminal*> g_terminal{nullptr};
// A lock-based atomic could deadlock if a signal interrupted the thread holding the lock, so such
// a platform fails to build.
static_assert(std::atomic<CursesTerminal*>::is_always_lock_free);

// Runs call on the terminal, if there is one, keeping errno for the code interrupted.
template <typename Call>
void with_terminal(Call call) {
  const int saved_errno = errno;
  if (CursesTerminal* terminal = g_terminal.load()) call(*terminal);
  errno = saved_errno;
}

extern "C" void on_stop_signal(int signal_number) {
  with_terminal([signal_number](CursesTerminal& t) { t.signal_stop(signal_number); });
}

extern "C" void on_resize_signal(int /*signal_number*/) {
  with_terminal([](CursesTerminal& t) { t.signal_resize(); });
}

extern "C" void on_suspend_signal(int /*signal_number*/) {
  with_terminal([](CursesTerminal& t) { t.signal_suspend(); });
}

extern "C" void on_continue_signal(int /*signal_number*/) {
  with_terminal([](CursesTerminal& t) { t.signal_continue(); });
}

struct sigaction action_for(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // With SA_RESTART, restartable calls such as read() carry on after the handler instead of
  // failing with EINTR.
  action.sa_flags = SA_RESTART;
  return action;
}

}  // namespace

const std::array<TerminalSignals::Routed, TerminalSignals::kRoutedCount> TerminalSignals::kRouted =
    {{
        {SIGWINCH, on_resize_signal},
        {SIGTSTP, on_suspend_signal},
        {SIGCONT, on_continue_signal},
    }};

TerminalSignals::TerminalSignals(CursesTerminal& terminal) {
  CursesTerminal* expected = nullptr;
  // The exchange succeeds only from null, so a second instance throws before touching any
  // disposition and the first one's routing stays intact.
  if (!g_terminal.compare_exchange_strong(expected, &terminal)) {
    throw std::logic_error("TerminalSignals: another instance is active");
  }
  const struct sigaction stop = action_for(on_stop_signal);
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    sigaction(kStopSignals[i], &stop, &previous_stop_[i]);
  }
  for (std::size_t i = 0; i < kRouted.size(); ++i) {
    const struct sigaction routed = action_for(kRouted[i].handler);
    sigaction(kRouted[i].signal_number, &routed, &previous_routed_[i]);
  }
}

TerminalSignals::~TerminalSignals() {
  for (std::size_t i = 0; i < kRouted.size(); ++i) {
    sigaction(kRouted[i].signal_number, &previous_routed_[i], nullptr);
  }
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    sigaction(kStopSignals[i], &previous_stop_[i], nullptr);
  }
  // This comes last: with the pointer already null, a signal arriving before the restore would be
  // dropped by with_terminal.
  g_terminal.store(nullptr);
}

}  // namespace km475
