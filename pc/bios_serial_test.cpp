// The BIOS serial initialisation: the divisor for each rate code and the register writes, in
// the order a PC BIOS makes them.
#include "pc/bios_serial.h"

#include <gtest/gtest.h>

namespace km475 {
namespace {

// The rate code picks 115200 / rate as the divisor.
TEST(BiosSerialTest, TakesTheDivisorFromTheRateCode) {
  const struct {
    std::uint8_t parameters;
    std::uint16_t divisor;
  } cases[] = {
      {0x03, 1047}, {0x23, 768}, {0x43, 384}, {0x5E, 384}, {0x63, 192},
      {0x83, 96},   {0xA3, 48},  {0xC3, 24},  {0xE3, 12},  {0xFF, 12},
  };
  for (const auto& c : cases) EXPECT_EQ(bios_divisor(c.parameters), c.divisor) << int{c.parameters};
}

// Latch open, divisor low and high byte, then LCR from the frame bits, at the port's base.
TEST(BiosSerialTest, OpensTheLatchWritesTheDivisorThenTheLineControl) {
  EXPECT_EQ(bios_serial_init_writes(0, 0xA3),
            (std::vector<PortWrite>{{0x3FB, 0x80}, {0x3F8, 48}, {0x3F9, 0}, {0x3FB, 0x03}}));
  EXPECT_EQ(bios_serial_init_writes(1, 0x5E),
            (std::vector<PortWrite>{{0x2FB, 0x80}, {0x2F8, 0x80}, {0x2F9, 0x01}, {0x2FB, 0x1E}}));
  EXPECT_EQ(bios_serial_init_writes(0, 0x0B),
            (std::vector<PortWrite>{{0x3FB, 0x80}, {0x3F8, 0x17}, {0x3F9, 0x04}, {0x3FB, 0x0B}}));
}

// Ports 0 and 1 are at 0x3F8 and 0x2F8; a port the machine lacks gets no writes.
TEST(BiosSerialTest, KnowsTwoPorts) {
  EXPECT_EQ(bios_port_base(0), 0x3F8);
  EXPECT_EQ(bios_port_base(1), 0x2F8);
  EXPECT_EQ(bios_port_base(2), std::nullopt);
  EXPECT_TRUE(bios_serial_init_writes(2, 0xE3).empty());
}

}  // namespace
}  // namespace km475
