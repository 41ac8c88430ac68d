#pragma once
// The platform operations the serial driver runs on, and nothing else: byte input and output on
// I/O ports, the processor's interrupt flag, the DOS set-vector service and the BIOS serial-port
// initialisation. The driver is written only against this interface; pc/ provides the software
// PC behind it and tests provide recording fakes.
#include <cstdint>

namespace km475 {

// What an interrupt vector points at.
class InterruptHandler {
 public:
  virtual ~InterruptHandler() = default;
  // Entered with interrupts off; runs to completion.
  virtual void on_interrupt() = 0;
};

class PortIo {
 public:
  virtual ~PortIo() = default;
  virtual std::uint8_t in(std::uint16_t port) = 0;
  virtual void out(std::uint16_t port, std::uint8_t value) = 0;
  // Disables maskable interrupts; interrupts_on re-enables them (and does nothing when they are
  // already on).
  virtual void interrupts_off() = 0;
  virtual void interrupts_on() = 0;
  // DOS interrupt 0x21, function 0x25: makes the vector enter handler.
  virtual void set_vector(std::uint8_t vector, InterruptHandler* handler) = 0;
  // BIOS interrupt 0x14, function 0x00: programs serial port bios_port (0 or 1) from the
  // parameter byte (bits 7-5 rate code, 4-3 parity, 2 stop bits, 1-0 word length).
  virtual void bios_serial_init(std::uint8_t bios_port, std::uint8_t parameters) = 0;
};

}  // namespace km475
