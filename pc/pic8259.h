#pragma once
// The 8259 interrupt controller as the serial driver uses it: the interrupt mask register
// (OCW1, port 0x21) and end-of-interrupt commands on the command port (OCW2, port 0x20),
// counted for tests. Initialisation words, priorities and the request and in-service
// registers are not modelled: nothing here needs them, and a read of the command port gives 0.
#include <array>
#include <cstdint>

#include "serial/registers.h"

namespace km475 {

struct Pic8259State {
  // IMR as a PC BIOS leaves it: timer, keyboard, cascade and floppy enabled, the rest masked
  // (so both serial lines, IRQ 3 and 4, start masked).
  std::uint8_t imr = 0xB8;
  // End-of-interrupt commands received, per line (specific EOIs) and in all.
  std::array<int, pic::kLineCount> specific_eois{};
  int eois = 0;
};

class Pic8259 {
 public:
  // offset 0: command port, 1: mask register.
  std::uint8_t read(std::uint16_t offset) const;
  void write(std::uint16_t offset, std::uint8_t value);

  bool unmasked(int line) const;
  const Pic8259State& state() const { return state_; }

 private:
  Pic8259State state_;
};

}  // namespace km475
