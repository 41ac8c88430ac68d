#include "pc/stalled_text.h"

namespace km475 {

bool StalledText::drops_at_once(Clock::time_point now) const {
  return dropping_ && now - last_ < kPause;
}

void StalledText::record(std::uint8_t byte, bool taken, Clock::time_point now) {
  last_ = now;
  dropping_ = !taken && byte != '\n';  // a line feed ends the text, dropped or not
}

}  // namespace km475
