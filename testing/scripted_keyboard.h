#pragma once
// A keyboard for whole-program tests in virtual time.
//
// The script is a queue of keys, each pressed at a virtual moment or as soon as a text is shown
// on the screen. A read with a time-out advances virtual time (running everything due on the
// way: the meter's bytes, the interrupts) to the next scripted key or to the time-out, whichever
// comes first. A read without a time-out jumps to the next key; when the script has no key that
// could ever come, it throws ScriptExhausted, so a test fails instead of hanging.
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>

#include "console/keyboard.h"
#include "console/memory_screen.h"
#include "testing/virtual_time.h"

namespace km475::testing {

struct ScriptExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ScriptedKeyboard final : public Keyboard {
 public:
  ScriptedKeyboard(VirtualTime& time, const MemoryScreen& screen) : time_(time), screen_(screen) {}

  // The key at the next read, without any time passing.
  ScriptedKeyboard& press(int code);
  // The key at virtual moment `at` (monotonic seconds); a moment already past means at once.
  ScriptedKeyboard& press_at(double at, int code);
  // The key `delay` seconds after the previous scripted key (or after now, for the first).
  ScriptedKeyboard& press_after(double delay, int code);
  // The key as soon as `text` stands on the screen at a read.
  ScriptedKeyboard& press_when_shown(std::string text, int code);
  // Every character of text as keys at the next reads.
  ScriptedKeyboard& type(std::string_view text);
  // A stop request (as from a signal) at virtual moment `at`.
  ScriptedKeyboard& stop_at(double at, int signal_number);

  bool script_done() const { return script_.empty(); }
  std::size_t keys_left() const { return script_.size(); }

 protected:
  int read(std::optional<double> timeout_seconds) override;

 private:
  struct Entry {
    std::optional<double> at;          // pressed at this moment
    std::optional<std::string> shown;  // or pressed when this text is on the screen
    int code = key::kNone;
    int stop_signal = 0;  // a stop request instead of a key
  };
  std::optional<double> ready_at(const Entry& entry) const;

  VirtualTime& time_;
  const MemoryScreen& screen_;
  std::deque<Entry> script_;
  double last_scripted_at_ = 0.0;
};

}  // namespace km475::testing
