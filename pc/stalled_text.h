#pragma once
// The rule for a device that stops taking bytes: once one byte of a text has been dropped
// (the device did not take it within its limit), the rest of that text is dropped at once, so
// that a stuck device costs one limit per text instead of one per byte. A text ends at its line
// feed (every text the program sends ends with one) or at a pause of kPause before the next
// byte; the first byte of the next text waits its full limit again.
#include <chrono>
#include <cstdint>

namespace km475 {

class StalledText {
 public:
  using Clock = std::chrono::steady_clock;
  // The silence between two bytes that ends a text without a line feed.
  static constexpr std::chrono::milliseconds kPause{100};

  // True when a byte handed over at now belongs to a text whose earlier byte was dropped.
  bool drops_at_once(Clock::time_point now) const;
  // The byte was taken by the device, or dropped; now is when that was settled (after the wait,
  // for a byte that waited its limit).
  void record(std::uint8_t byte, bool taken, Clock::time_point now);

 private:
  bool dropping_ = false;  // a byte of the text under way was dropped
  Clock::time_point last_{};
};

}  // namespace km475
