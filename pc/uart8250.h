#pragma once
// One 8250 UART at register level: a state struct of the datasheet's registers, one read and
// one write function that switch on the register offset.
//
// Where the model departs from the chip:
// - Only the received-data interrupt is modelled (the driver enables nothing else); IIR reads
//   0x04 while it is pending, else 0x01. The 8250 has no FIFO: a write to offset 2 is ignored.
// - Line settings are handed to the line when the program has finished a programming: at an
//   LCR write that closes the divisor latch, and at an LCR write that changes the frame while
//   the latch is closed. Divisor bytes written with DLAB set take effect then, so the line
//   never sees a half-written divisor. A divisor of 0 is refused (the line keeps its settings).
// - A transmitted byte goes to the line at once; THRE is clear from the THR write until the
//   line has taken the byte (or given up on it), then set again in either case.
// - The modem status register reads 0: no modem lines are modelled.
//
// The line side is not called from here: a write returns what the line must be told
// (LineRequests), and the owner tells it outside its own locks.
#include <cstdint>
#include <optional>

#include "pc/serial_line.h"
#include "serial/registers.h"

namespace km475 {

struct Uart8250State {
  std::uint8_t rbr = 0;
  std::uint8_t thr = 0;
  std::uint8_t ier = 0;
  std::uint8_t iir = uart::kIirNoInterrupt;
  std::uint8_t lcr = 0;
  std::uint8_t mcr = 0;
  std::uint8_t lsr = uart::kLsrTransmitHoldingEmpty | uart::kLsrTransmitterEmpty;
  std::uint8_t msr = 0;
  std::uint8_t scr = 0;
  std::uint16_t divisor = 0;
  // Not a register: the settings last handed to the line (baud 0 until first programmed).
  LineSettings settings;
};

// What one or more register writes ask of the line side, to be carried out in this order.
struct LineRequests {
  std::optional<LineSettings> configure;
  std::optional<std::uint8_t> modem_control;
  std::optional<std::uint8_t> transmit;
};

// The settings an LCR and a divisor (not 0) stand for.
LineSettings line_settings_of(std::uint8_t lcr, std::uint16_t divisor);

class Uart8250 {
 public:
  // Register access at offset 0-7 from the base; read side effects happen here (reading RBR
  // clears data ready, reading LSR clears the error bits).
  std::uint8_t read(std::uint16_t offset);
  void write(std::uint16_t offset, std::uint8_t value, LineRequests& requests);

  // A byte has been shifted in from the line: it lands in RBR with data ready set (an unread
  // byte before it is overrun).
  void receive(std::uint8_t byte);
  // The line has taken the byte in THR, or given up on it: the transmitter is empty again.
  void transmitter_empty();

  // The UART's interrupt as it reaches the IRQ line of a PC board: received-data interrupt
  // pending and OUT2 on.
  bool interrupt_output() const;
  // Received-data interrupts enabled and OUT2 on: a byte arriving now would raise the line.
  bool receive_interrupt_enabled() const;

  const Uart8250State& state() const { return state_; }

 private:
  bool divisor_latch_open() const;
  bool received_data_pending() const;
  void update_iir();
  void write_line_control(std::uint8_t value, LineRequests& requests);

  Uart8250State state_;
};

}  // namespace km475
