/*
 * Plays a queue of entries strictly from the front: the scripting calls append, and read() takes
 * entries off, moving virtual time to the moment each is ready. An entry whose moment has passed
 * still waits for those before it. Timed keys and stop requests also set last_scripted_at_, from
 * which press_after() counts.
 */
#include "testing/scripted_keyboard.h"

#include <algorithm>

namespace km475::testing {

ScriptedKeyboard& ScriptedKeyboard::press(int code) {
  script_.push_back({std::nullopt, std::nullopt, code, 0});
  return *this;
}

ScriptedKeyboard& ScriptedKeyboard::press_at(double at, int code) {
  last_scripted_at_ = at;
  script_.push_back({at, std::nullopt, code, 0});
  return *this;
}

ScriptedKeyboard& ScriptedKeyboard::press_after(double delay, int code) {
  // With the last scripted moment at 5.0 and the clock at 2.0, a delay of 1.0 gives 6.0; with the
  // clock at 8.0 it gives 9.0.
  return press_at(std::max(last_scripted_at_, time_.monotonic()) + delay, code);
}

ScriptedKeyboard& ScriptedKeyboard::press_when_shown(std::string text, int code) {
  script_.push_back({std::nullopt, std::move(text), code, 0});
  return *this;
}

ScriptedKeyboard& ScriptedKeyboard::type(std::string_view text) {
  for (const char c : text) press(static_cast<unsigned char>(c));
  return *this;
}

ScriptedKeyboard& ScriptedKeyboard::stop_at(double at, int signal_number) {
  last_scripted_at_ = at;
  script_.push_back({at, std::nullopt, key::kNone, signal_number});
  return *this;
}

// The moment the entry can be delivered, judged now; nullopt when it waits for a text not shown.
std::optional<double> ScriptedKeyboard::ready_at(const Entry& entry) const {
  if (entry.shown) {
    if (screen_.contains(*entry.shown)) return time_.monotonic();
    return std::nullopt;
  }
  return std::max(entry.at.value_or(time_.monotonic()), time_.monotonic());
}

int ScriptedKeyboard::read(std::optional<double> timeout_seconds) {
  const double now = time_.monotonic();
  const std::optional<double> deadline =
      timeout_seconds ? std::optional<double>(now + std::max(*timeout_seconds, 0.0)) : std::nullopt;
  while (true) {
    if (stop_requested()) return key::kEsc;
    const std::optional<double> ready = script_.empty() ? std::nullopt : ready_at(script_.front());
    // A key due exactly at the deadline is still delivered. One due later stays in the queue for a
    // later read.
    if (!ready || (deadline && *ready > *deadline)) {
      // Without a deadline only an empty script or a text not shown leads here, so the front entry
      // has its text.
      if (!deadline) {
        throw ScriptExhausted(
            script_.empty() ? "a key is awaited but the script has no key left"
                            : "a key is awaited when \"" + *script_.front().shown +
                                  "\" is shown, but it is not on the screen:\n" + screen_.dump());
      }
      // A text that appears during this wait is noticed only at the next read.
      time_.run_until(*deadline);
      return key::kNone;
    }
    time_.run_until(*ready);
    const Entry entry = script_.front();
    script_.pop_front();
    // A stop entry gives no key itself; the next pass sees the request and returns Esc.
    if (entry.stop_signal != 0) {
      request_stop(entry.stop_signal);
      continue;
    }
    return entry.code;
  }
}

}  // namespace km475::testing
