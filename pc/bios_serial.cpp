/*
 * Works out the register writes that set up one serial port and returns them as an ordered list,
 * touching no port itself.
 */
#include "pc/bios_serial.h"

#include <array>

#include "serial/registers.h"

namespace km475 {

namespace {

constexpr std::array<std::uint16_t, 2> kPortBases{0x3F8, 0x2F8};
// Indexed by the rate code, bits 7-5 of the parameter byte.
constexpr std::array<int, 8> kRates{110, 150, 300, 600, 1200, 2400, 4800, 9600};
constexpr int kRateShift = 5;
constexpr std::uint8_t kFrameBits = 0x1F;
constexpr int kByteBits = 8;
constexpr std::uint16_t kLowByte = 0x00FF;

std::uint16_t register_at(std::uint16_t base, std::uint16_t offset) {
  return static_cast<std::uint16_t>(base + offset);
}

}  // namespace

std::optional<std::uint16_t> bios_port_base(std::uint8_t bios_port) {
  if (bios_port >= kPortBases.size()) return std::nullopt;
  return kPortBases[bios_port];
}

std::uint16_t bios_divisor(std::uint8_t parameters) {
  // A byte shifted right by 5 is at most 7, so the index stays in the table; 115200 / 110 is cut
  // to 1047.
  return static_cast<std::uint16_t>(uart::kDivisorClock / kRates[parameters >> kRateShift]);
}

std::vector<PortWrite> bios_serial_init_writes(std::uint8_t bios_port, std::uint8_t parameters) {
  const auto base = bios_port_base(bios_port);
  if (!base) return {};
  const std::uint16_t divisor = bios_divisor(parameters);
  // An open latch makes the data and interrupt-enable addresses take the divisor: 1047 is 0x0417,
  // so 0x17, then 0x04. The 0x1F mask clears bit 7, closing the latch.
  return {
      {register_at(*base, uart::kLineControl), uart::kLcrDivisorLatch},
      {register_at(*base, uart::kData), static_cast<std::uint8_t>(divisor & kLowByte)},
      {register_at(*base, uart::kInterruptEnable), static_cast<std::uint8_t>(divisor >> kByteBits)},
      {register_at(*base, uart::kLineControl), static_cast<std::uint8_t>(parameters & kFrameBits)},
  };
}

}  // namespace km475
