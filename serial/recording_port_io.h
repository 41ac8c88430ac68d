#pragma once
// A fake of the platform operations for driver tests: it records every call in order, keeps a
// byte per I/O address (so read-modify-write sequences see what was written), keeps the bytes
// written to each UART data register, and raises interrupts on the vectors set.
//
// A UART's line status register reports the transmitter busy for transmitter_busy_reads reads
// after each byte written to its data register, then empty.
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "serial/port_io.h"

namespace km475::testing {

struct PortOp {
  enum class Kind { kIn, kOut, kInterruptsOff, kInterruptsOn, kSetVector, kBiosInit };
  Kind kind;
  std::uint16_t port = 0;  // I/O address, vector or BIOS port number
  std::uint8_t value = 0;  // byte read or written, BIOS parameter byte
  InterruptHandler* handler = nullptr;
  friend bool operator==(const PortOp&, const PortOp&) = default;
};

std::string describe(const PortOp& op);
// For GoogleTest's messages.
void PrintTo(const PortOp& op, std::ostream* out);

// Shorthands for expected sequences.
PortOp op_in(std::uint16_t port, std::uint8_t value);
PortOp op_out(std::uint16_t port, std::uint8_t value);
PortOp op_off();
PortOp op_on();
PortOp op_vector(std::uint8_t vector, InterruptHandler* handler);
PortOp op_bios(std::uint8_t bios_port, std::uint8_t parameters);

class RecordingPortIo final : public PortIo {
 public:
  std::uint8_t in(std::uint16_t port) override;
  void out(std::uint16_t port, std::uint8_t value) override;
  void interrupts_off() override;
  void interrupts_on() override;
  void set_vector(std::uint8_t vector, InterruptHandler* handler) override;
  void bios_serial_init(std::uint8_t bios_port, std::uint8_t parameters) override;

  // A byte arrives at the UART whose data register is data_port, and the vector's handler is
  // entered as its interrupt. False (nothing entered) when no handler is set.
  bool interrupt(std::uint8_t vector, std::uint16_t data_port, std::uint8_t byte);

  void set_register(std::uint16_t port, std::uint8_t value) { registers_[port] = value; }
  std::uint8_t register_value(std::uint16_t port) const;
  // Bytes written to data_port, in order.
  std::string sent(std::uint16_t data_port) const;
  // How many times the exact operation occurs in the record.
  int occurrences(const PortOp& op) const;

  std::vector<PortOp> ops;
  int transmitter_busy_reads = 0;

 private:
  std::map<std::uint16_t, std::uint8_t> registers_;
  std::map<std::uint16_t, std::string> sent_;
  std::map<std::uint16_t, int> busy_left_;  // per LSR address
  std::map<std::uint8_t, InterruptHandler*> vectors_;
};

}  // namespace km475::testing
