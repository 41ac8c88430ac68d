#pragma once
// The BIOS serial-port initialisation (interrupt 0x14, function 0x00) as a PC BIOS does it:
// find the port's base address, open the divisor latch, write the divisor for the rate code,
// then write the LCR with the frame bits, which closes the latch.
//
// Parameter byte: bits 7-5 the rate code (110, 150, 300, 600, 1200, 2400, 4800, 9600 baud),
// bits 4-3 parity (x0 none, 01 odd, 11 even), bit 2 two stop bits, bits 1-0 word length; bits
// 4-0 are the LCR's own layout and are written as they stand.
#include <cstdint>
#include <optional>
#include <vector>

namespace km475 {

struct PortWrite {
  std::uint16_t port;
  std::uint8_t value;
  friend bool operator==(const PortWrite&, const PortWrite&) = default;
};

// The base address of BIOS serial port bios_port (0: 0x3F8, 1: 0x2F8); nullopt for a port this
// machine does not have.
std::optional<std::uint16_t> bios_port_base(std::uint8_t bios_port);
// The divisor latch value for the rate code of a parameter byte.
std::uint16_t bios_divisor(std::uint8_t parameters);
// The register writes of the initialisation, in order; none for a port the machine lacks.
std::vector<PortWrite> bios_serial_init_writes(std::uint8_t bios_port, std::uint8_t parameters);

}  // namespace km475
