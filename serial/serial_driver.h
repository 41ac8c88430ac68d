#pragma once
// The serial driver: selects one of the two serial ports and programs its rate and frame
// (SETUPCOM), installs and removes the receive interrupt (INSTALLBUF, CLOSEBUF), receives one
// byte per interrupt into a 1024-byte ring (COMRECINT), sends text by polling the transmitter
// (COMSENDSTR), and hands out what was received without taking it (COMRECSTR) or throws it
// away (FLUSHBUF). No flow control of any kind; every byte value is data.
//
// It touches nothing but the platform operations of PortIo, which must outlive it.
//
// Where this driver goes beyond the bare algorithms, for safety:
// - The selection and the ring reset are done with interrupts off, so the receive routine
//   (on the interrupt-delivery thread) never sees half of either.
// - When SETUPCOM moves the selection to the other port while the port selected until then
//   still has its receive interrupt installed (its IER enables received-data interrupts), that
//   interrupt is removed first (masked at the 8259, IER 0, MCR 0): an interrupt of a port that
//   is no longer selected can never reach COMRECINT.
// - 19200 baud, which the BIOS parameter byte cannot express, is programmed through the
//   divisor latch directly, with interrupts off: LCR with DLAB set and the frame bits, divisor
//   6, then LCR with the frame bits alone.
// - The destructor removes any installed receive interrupt and unhooks both serial vectors, so
//   the receive routine is never reachable once the driver is gone.
#include <cstdint>
#include <string>
#include <string_view>

#include "serial/comstate.h"
#include "serial/port_io.h"

namespace km475 {

class SerialDriver final : public InterruptHandler {
 public:
  explicit SerialDriver(PortIo& io);
  ~SerialDriver() override;
  SerialDriver(const SerialDriver&) = delete;
  SerialDriver& operator=(const SerialDriver&) = delete;

  // Selects port 1 (the first) or any other number (the second), then programs rate (150, 300,
  // 600, 1200, 2400, 4800, 9600, 19200), parity ("N", "O", "E", first character, any case),
  // data bits (7, 8) and stop bits (1, 2). False at the first argument rejected, in that order;
  // the selection stays made and the line keeps its previous settings.
  bool SETUPCOM(int port, int rate, std::string_view parity, int data_bits, int stop_bits);
  // Points the selected port's vector here and enables its received-data interrupt. The ring
  // is left as it is.
  void INSTALLBUF();
  // Masks the selected port's line and switches its interrupt and modem outputs off. The
  // vector and the ring are left as they are.
  void CLOSEBUF();
  // Sends every byte of text (NUL included), each once the transmitter holding register is
  // empty, with interrupts on.
  void COMSENDSTR(std::string_view text);
  // A copy of the bytes held, oldest first (at most 1024); remove also takes them out.
  std::string COMRECSTR(bool remove);
  // Empties the ring.
  void FLUSHBUF();

  const COMSTATE& state() const { return state_; }
  // The receive interrupt: enters COMRECINT.
  void on_interrupt() override;

 private:
  void COMSENDCHR(std::uint8_t byte);
  // The receive routine: one byte from the data register into the ring (or discarded when the
  // ring is full), then the end-of-interrupt. Constant work, no allocation, port operations only.
  void COMRECINT();
  // Loads one column of the port table (interrupts off).
  void select_port(int bios_port);
  // Programs the selected port for 19200 baud and the frame bits of an LCR.
  void program_19200(std::uint8_t frame);

  PortIo& io_;
  COMSTATE state_;
};

}  // namespace km475
