#pragma once
// The keyboard: every wait of the program is a key read, with or without a time-out.
//
// A read answers the program's key code (console/keys.h) or key::kNone when the time-out passed.
// last_key() is the code of the last key actually read (time-outs leave it unchanged).
//
// A stop request (a signal such as SIGTERM, SIGHUP or SIGINT) makes every later read answer Esc
// at once, so that whatever is waiting ends the way Esc ends it (a measurement run runs its
// shutdown); the main loop then sees stop_requested() and ends the program.
#include <atomic>
#include <optional>

#include "console/keys.h"

namespace km475 {

class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // Waits without a time-out.
  int wait_key() { return deliver(read(std::nullopt)); }
  // Waits up to the given seconds; key::kNone when none came.
  int poll_key(double seconds) { return deliver(read(seconds)); }
  int last_key() const { return last_key_; }

  // Ends every later wait with Esc; the signal number is kept for the exit status.
  void request_stop(int signal_number) { stop_signal_.store(signal_number); }
  bool stop_requested() const { return stop_signal_.load() != 0; }
  int stop_signal() const { return stop_signal_.load(); }

 protected:
  // Reads one key; nullopt timeout means no time-out. Implementations return key::kEsc at once
  // when stop_requested().
  virtual int read(std::optional<double> timeout_seconds) = 0;

 private:
  int deliver(int code) {
    if (code != key::kNone) last_key_ = code;
    return code;
  }
  int last_key_ = key::kNone;
  std::atomic<int> stop_signal_{0};
};

}  // namespace km475
