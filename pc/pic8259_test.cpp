// The 8259 model: the mask register and the end-of-interrupt commands it counts.
#include "pc/pic8259.h"

#include <gtest/gtest.h>

namespace km475 {
namespace {

constexpr std::uint16_t kCommand = 0;
constexpr std::uint16_t kMask = 1;

// Both serial lines start masked; the mask register reads back what was written.
TEST(Pic8259Test, KeepsTheMaskRegister) {
  Pic8259 pic;
  EXPECT_FALSE(pic.unmasked(3));
  EXPECT_FALSE(pic.unmasked(4));
  EXPECT_TRUE(pic.unmasked(0));
  pic.write(kMask, 0xEF);
  EXPECT_EQ(pic.read(kMask), 0xEF);
  EXPECT_TRUE(pic.unmasked(4));
  EXPECT_FALSE(pic.unmasked(3));
  EXPECT_EQ(pic.read(kCommand), 0x00);
}

// Specific end-of-interrupts are counted per line; a non-specific one counts in all; other
// commands are not end-of-interrupts.
TEST(Pic8259Test, CountsEndOfInterruptCommands) {
  Pic8259 pic;
  const struct {
    std::uint8_t command;
    int line;  // -1: no specific line
    bool counted;
  } cases[] = {
      {0x64, 4, true},   {0x63, 3, true},   {0x64, 4, true},   {0x20, -1, true},
      {0xC7, -1, false}, {0x0B, -1, false}, {0x40, -1, false},
  };
  int total = 0;
  for (const auto& c : cases) {
    pic.write(kCommand, c.command);
    total += c.counted ? 1 : 0;
    EXPECT_EQ(pic.state().eois, total) << int{c.command};
  }
  EXPECT_EQ(pic.state().specific_eois[4], 2);
  EXPECT_EQ(pic.state().specific_eois[3], 1);
  EXPECT_EQ(pic.read(kMask), 0xB8);  // commands leave the mask alone
}

}  // namespace
}  // namespace km475
