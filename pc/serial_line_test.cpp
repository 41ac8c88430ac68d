// The short text of a line's settings, as messages and traces show it.
#include "pc/serial_line.h"

#include <gtest/gtest.h>

namespace km475 {
namespace {

// Speed, then word length, parity letter and stop bits.
TEST(SerialLineTest, DescribesSettingsAsSpeedAndFrame) {
  const struct {
    LineSettings settings;
    const char* text;
  } cases[] = {
      {{9600, 'N', 8, 1}, "9600 8N1"}, {{2400, 'N', 8, 1}, "2400 8N1"},
      {{300, 'E', 7, 2}, "300 7E2"},   {{19200, 'O', 7, 1}, "19200 7O1"},
      {{110, 'M', 5, 2}, "110 5M2"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(c.settings), c.text);
}

}  // namespace
}  // namespace km475
