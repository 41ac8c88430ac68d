/*
 * Plays the PC's side of the driver's calls so that a test can read back what was done. Calls made
 * through PortIo append one PortOp each to ops, which tests compare with sequences built by the
 * op_ helpers. Written values sit in one register map that in() reads back, except that line
 * status is computed from a countdown and transmitted bytes go to a separate record. interrupt()
 * runs the other way: it places a byte, then enters the handler that set_vector stored, on the
 * caller's thread.
 */
#include "serial/recording_port_io.h"

#include <algorithm>
#include <cstdio>

#include "serial/registers.h"

namespace km475::testing {

namespace {

constexpr std::uint16_t kUartBases[] = {0x3F8, 0x2F8};

// The UART base whose register is port, with the register's offset; false for other ports.
bool uart_register(std::uint16_t port, std::uint16_t& base, std::uint16_t& offset) {
  for (const std::uint16_t b : kUartBases) {
    // Port 0x3FD, for instance, gives base 0x3F8 and offset 5.
    if (port >= b && port < b + uart::kRegisterCount) {
      base = b;
      offset = static_cast<std::uint16_t>(port - b);
      return true;
    }
  }
  return false;
}

bool divisor_latch_open(const std::map<std::uint16_t, std::uint8_t>& registers,
                        std::uint16_t base) {
  const auto lcr = registers.find(static_cast<std::uint16_t>(base + uart::kLineControl));
  // A line control register never written counts as a closed latch, so data writes are
  // transmissions by default.
  return lcr != registers.end() && (lcr->second & uart::kLcrDivisorLatch) != 0;
}

}  // namespace

std::string describe(const PortOp& op) {
  char text[64];
  switch (op.kind) {
    case PortOp::Kind::kIn:
      std::snprintf(text, sizeof text, "in(0x%X) -> 0x%02X", op.port, op.value);
      break;
    case PortOp::Kind::kOut:
      std::snprintf(text, sizeof text, "out(0x%X, 0x%02X)", op.port, op.value);
      break;
    case PortOp::Kind::kInterruptsOff:
      return "interrupts_off";
    case PortOp::Kind::kInterruptsOn:
      return "interrupts_on";
    case PortOp::Kind::kSetVector:
      // The handler's address is not printed, so two operations that differ only in handler
      // compare unequal yet read the same.
      std::snprintf(text, sizeof text, "set_vector(0x%02X, %s)", op.port,
                    op.handler != nullptr ? "handler" : "none");
      break;
    case PortOp::Kind::kBiosInit:
      std::snprintf(text, sizeof text, "bios_serial_init(%u, 0x%02X)", op.port, op.value);
      break;
  }
  return text;
}

void PrintTo(const PortOp& op, std::ostream* out) { *out << describe(op); }

PortOp op_in(std::uint16_t port, std::uint8_t value) {
  return {PortOp::Kind::kIn, port, value, nullptr};
}
PortOp op_out(std::uint16_t port, std::uint8_t value) {
  return {PortOp::Kind::kOut, port, value, nullptr};
}
PortOp op_off() { return {PortOp::Kind::kInterruptsOff, 0, 0, nullptr}; }
PortOp op_on() { return {PortOp::Kind::kInterruptsOn, 0, 0, nullptr}; }
PortOp op_vector(std::uint8_t vector, InterruptHandler* handler) {
  return {PortOp::Kind::kSetVector, vector, 0, handler};
}
PortOp op_bios(std::uint8_t bios_port, std::uint8_t parameters) {
  return {PortOp::Kind::kBiosInit, bios_port, parameters, nullptr};
}

std::uint8_t RecordingPortIo::in(std::uint16_t port) {
  std::uint8_t value = register_value(port);
  std::uint16_t base = 0;
  std::uint16_t offset = 0;
  if (uart_register(port, base, offset) && offset == uart::kLineStatus) {
    int& busy = busy_left_[port];
    // With transmitter_busy_reads at 2, the reads after a sent byte give 0x00, 0x00, then 0x20.
    // Before any byte the countdown starts at 0, so the first read already shows empty.
    value = busy > 0 ? 0 : uart::kLsrTransmitHoldingEmpty;
    if (busy > 0) --busy;
  }
  ops.push_back(op_in(port, value));
  return value;
}

void RecordingPortIo::out(std::uint16_t port, std::uint8_t value) {
  ops.push_back(op_out(port, value));
  std::uint16_t base = 0;
  std::uint16_t offset = 0;
  // While DLAB is set this address is the divisor's low byte, so the value is kept as a register
  // and not counted as sent.
  if (uart_register(port, base, offset) && offset == uart::kData &&
      !divisor_latch_open(registers_, base)) {
    sent_[port].push_back(static_cast<char>(value));
    busy_left_[static_cast<std::uint16_t>(base + uart::kLineStatus)] = transmitter_busy_reads;
    return;  // the receive buffer keeps its byte
  }
  registers_[port] = value;
}

void RecordingPortIo::interrupts_off() { ops.push_back(op_off()); }
void RecordingPortIo::interrupts_on() { ops.push_back(op_on()); }

void RecordingPortIo::set_vector(std::uint8_t vector, InterruptHandler* handler) {
  ops.push_back(op_vector(vector, handler));
  vectors_[vector] = handler;
}

void RecordingPortIo::bios_serial_init(std::uint8_t bios_port, std::uint8_t parameters) {
  // Only recorded: the line control register does not change as a result.
  ops.push_back(op_bios(bios_port, parameters));
}

bool RecordingPortIo::interrupt(std::uint8_t vector, std::uint16_t data_port, std::uint8_t byte) {
  const auto found = vectors_.find(vector);
  if (found == vectors_.end() || found->second == nullptr) return false;
  // The byte must be in place before the handler runs, because the handler fetches it through
  // in(). The mask register, IER and interrupt flag are not consulted, so a masked line still
  // delivers here.
  registers_[data_port] = byte;
  found->second->on_interrupt();
  return true;
}

std::uint8_t RecordingPortIo::register_value(std::uint16_t port) const {
  const auto found = registers_.find(port);
  // An address never written reads 0, so a fresh IER shows no interrupt installed.
  return found == registers_.end() ? 0 : found->second;
}

std::string RecordingPortIo::sent(std::uint16_t data_port) const {
  const auto found = sent_.find(data_port);
  return found == sent_.end() ? std::string() : found->second;
}

int RecordingPortIo::occurrences(const PortOp& op) const {
  return static_cast<int>(std::count(ops.begin(), ops.end(), op));
}

}  // namespace km475::testing
