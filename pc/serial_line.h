#pragma once
// The far side of one UART: what is plugged into the serial port.
//
// The UART tells its line the speed and frame format whenever the divisor or the line control
// register change, and hands it every byte it shifts out. Bytes coming in are delivered to the
// software PC (SoftwarePc::receive) by whoever drives the line: the interrupt-delivery thread
// for a host serial device, virtual time for the in-process simulated meter.
#include <cstdint>
#include <string>

namespace km475 {

struct LineSettings {
  int baud = 0;       // 0 until the UART is first programmed
  char parity = 'N';  // 'N', 'O', 'E', 'M' (mark) or 'S' (space)
  int data_bits = 8;  // 5..8
  int stop_bits = 1;  // 1 or 2
  friend bool operator==(const LineSettings&, const LineSettings&) = default;
};

// "9600 8N1" and the like, for messages and traces.
std::string describe(const LineSettings& settings);

class SerialLine {
 public:
  virtual ~SerialLine() = default;
  // The UART's speed or frame format changed (or was programmed for the first time).
  virtual void configure(const LineSettings& settings) = 0;
  // The UART shifts one byte out. Returns false when the line could not take it within its
  // limit (a vanished or stuck device); the byte is then lost.
  virtual bool transmit(std::uint8_t byte) = 0;
  // The UART's modem outputs changed (DTR/RTS/OUT2 off means the program let the port go).
  virtual void modem_control(std::uint8_t /*mcr*/) {}
};

}  // namespace km475
