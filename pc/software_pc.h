#pragma once
// The PC the serial driver runs on, in software: the processor's interrupt flag, the 8259, two
// 8250 UARTs, the interrupt vector table and the BIOS serial service, behind PortIo.
//
// Port 1 (index 0) is the UART at 0x3F8 on IRQ 4 (vector 0x0C), port 2 (index 1) the one at
// 0x2F8 on IRQ 3 (vector 0x0B); the 8259 answers at 0x20 and 0x21. Any other port reads 0xFF
// and ignores writes, as an empty bus does.
//
// Threads: the main program does port I/O, turns interrupts off and on, and programs the
// ports; a delivering thread (or virtual time, on the main thread with interrupts on) calls
// receive(). Device state is kept under a bus lock. receive() takes the processor (waits while
// interrupts are off) before it looks at the devices, and the vector's handler runs with the
// processor held and calls in() and out(), which take the bus lock; the processor is never
// taken while the bus lock is held. The line side (SerialLine) is called with no lock held.
//
// The interrupt line of each port is derived, never set by hand: update_irq() computes it from
// data ready, IER bit 0, MCR OUT2, the 8259 mask and the interrupt flag after every change.
#include <array>
#include <cstdint>
#include <mutex>

#include "pc/cpu.h"
#include "pc/pic8259.h"
#include "pc/serial_line.h"
#include "pc/uart8250.h"
#include "serial/port_io.h"

namespace km475 {

class SoftwarePc final : public PortIo {
 public:
  static constexpr int kPortCount = 2;  // index 0: 0x3F8 IRQ 4 vector 0x0C; 1: 0x2F8 IRQ 3 0x0B

  SoftwarePc();
  SoftwarePc(const SoftwarePc&) = delete;
  SoftwarePc& operator=(const SoftwarePc&) = delete;

  std::uint8_t in(std::uint16_t port) override;
  void out(std::uint16_t port, std::uint8_t value) override;
  void interrupts_off() override;
  void interrupts_on() override;
  void set_vector(std::uint8_t vector, InterruptHandler* handler) override;
  void bios_serial_init(std::uint8_t bios_port, std::uint8_t parameters) override;

  // What is plugged into port port_index; nullptr: nothing (bytes sent go nowhere). The line
  // must stay alive while attached.
  void attach_line(int port_index, SerialLine* line);
  // A byte arrives from port_index's line: waits while interrupts are off, then delivers it as
  // one interrupt (the vector's handler runs with the processor held) when the derived
  // interrupt line of that UART comes up; otherwise (reception disabled, no handler) the byte
  // is dropped, never delivered later. Must not be called with interrupts off on this thread.
  void receive(int port_index, std::uint8_t byte);

  // End-of-interrupt commands the 8259 has received, for tests.
  int end_of_interrupts() const;
  // IER bit 0 && OUT2 && unmasked: a byte arriving now would be delivered.
  bool receive_enabled(int port_index) const;
  // The settings the UART last gave its line (baud 0 before it was first programmed).
  LineSettings line_settings(int port_index) const;
  // The derived interrupt line of the port as it stands, for tests.
  bool interrupt_line(int port_index) const;
  // Register state, for tests.
  Uart8250State uart_state(int port_index) const;
  Pic8259State pic_state() const;

 private:
  struct Port {
    Uart8250 uart;
    SerialLine* line = nullptr;
    bool interrupt_line = false;  // written only by update_irq()
  };

  // The index of the port whose registers include address (offset set), or -1.
  static int port_index_at(std::uint16_t address, std::uint16_t& offset);
  // One register write with the bus held; returns the UART's index or -1.
  int write_locked(std::uint16_t port, std::uint8_t value, LineRequests& requests);
  void update_irq();
  bool receive_enabled_locked(int port_index) const;
  // Tells the port's line what the writes asked (no lock held), then frees the transmitter.
  void carry_out(int port_index, const LineRequests& requests);

  Cpu cpu_;
  mutable std::mutex bus_;  // guards everything below
  std::array<Port, kPortCount> ports_;
  Pic8259 pic_;
  std::array<InterruptHandler*, 256> vectors_{};
};

}  // namespace km475
