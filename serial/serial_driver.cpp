/*
 * Programs the UART and the 8259 through PortIo and carries received bytes from the interrupt to
 * the caller through a ring. What differs between the ports comes from one table column, which
 * select_port copies into state_; later calls work from that copy or use its bios_port to find the
 * column again. SETUPCOM therefore precedes INSTALLBUF when the port is to change, and from then
 * on COMRECINT adds bytes while COMRECSTR copies or removes them. The two sides hand slots to each
 * other through the ring's count.
 */
#include "serial/serial_driver.h"

#include <array>
#include <cctype>
#include <optional>

#include "serial/registers.h"

namespace km475 {

namespace {

// One column of the port table.
struct PortColumn {
  // Equals the column's own index in kPortTable, which lets state_.bios_port index the table
  // directly.
  std::uint16_t bios_port;
  std::uint8_t vector;
  std::uint8_t pic_unmask;
  std::uint8_t pic_mask;
  std::uint8_t eoi_command;
  std::uint16_t base;
};

// The masks and command follow from the line number: IRQ 4 is bit 0x10, its complement 0xEF
// enables it, and 0x60 + 4 = 0x64 acknowledges it.
constexpr std::array<PortColumn, 2> kPortTable{{
    {0, 0x0C, 0xEF, 0x10, 0x64, 0x3F8},  // IRQ 4
    {1, 0x0B, 0xF7, 0x08, 0x63, 0x2F8},  // IRQ 3
}};

constexpr int kFirstPortArgument = 1;

struct RateCode {
  int rate;
  std::uint8_t code;  // bits 7-5 of the BIOS parameter byte
};

constexpr std::array<RateCode, 7> kRateCodes{{
    {150, 0x20},
    {300, 0x40},
    {600, 0x60},
    {1200, 0x80},
    {2400, 0xA0},
    {4800, 0xC0},
    {9600, 0xE0},
}};

// The one rate the parameter byte cannot express; programmed through the divisor latch.
constexpr int kDirectRate = 19200;
// 115200 / 19200 = 6 exactly, so the high divisor byte is 0.
constexpr std::uint16_t kDirectDivisor = uart::kDivisorClock / kDirectRate;
// Marks 19200 as accepted with no rate bits; SETUPCOM never passes this code to the BIOS.
constexpr std::uint8_t kNoRateCode = 0x00;
constexpr int kByteBits = 8;
constexpr std::uint16_t kLowByte = 0x00FF;

// Parameter-byte fields; bits 4-0 are laid out exactly as the LCR's frame bits.
constexpr std::uint8_t kParityNone = 0x00;
constexpr std::uint8_t kParityOdd = 0x08;
constexpr std::uint8_t kParityEven = 0x18;
constexpr std::uint8_t kSevenDataBits = 0x02;
constexpr std::uint8_t kEightDataBits = 0x03;
constexpr std::uint8_t kOneStopBit = 0x00;
constexpr std::uint8_t kTwoStopBits = 0x04;
constexpr std::uint8_t kFrameBits = 0x1F;

constexpr std::uint8_t kInstalledModemControl = uart::kMcrDtr | uart::kMcrRts | uart::kMcrOut2;
constexpr std::uint8_t kOutputsOff = 0x00;
constexpr std::uint8_t kInterruptsDisabled = 0x00;

// The optional tells a rejected rate from 19200, whose code is itself 0.
std::optional<std::uint8_t> rate_code(int rate) {
  if (rate == kDirectRate) return kNoRateCode;
  for (const auto& r : kRateCodes) {
    if (r.rate == rate) return r.code;
  }
  return std::nullopt;
}

std::optional<std::uint8_t> parity_code(std::string_view parity) {
  if (parity.empty()) return std::nullopt;
  // The cast keeps a negative char out of toupper, where it would be undefined behaviour.
  switch (std::toupper(static_cast<unsigned char>(parity.front()))) {
    case 'N':
      return kParityNone;
    case 'O':
      return kParityOdd;
    case 'E':
      return kParityEven;
    default:
      return std::nullopt;
  }
}

std::optional<std::uint8_t> data_bits_code(int data_bits) {
  if (data_bits == 7) return kSevenDataBits;
  if (data_bits == 8) return kEightDataBits;
  return std::nullopt;
}

std::optional<std::uint8_t> stop_bits_code(int stop_bits) {
  if (stop_bits == 1) return kOneStopBit;
  if (stop_bits == 2) return kTwoStopBits;
  return std::nullopt;
}

std::uint16_t register_of(const PortColumn& column, std::uint16_t offset) {
  return static_cast<std::uint16_t>(column.base + offset);
}

// Masks the column's line at the 8259 and switches the UART's interrupt and modem outputs
// off. The caller holds interrupts off.
void remove_receive_interrupt(PortIo& io, const PortColumn& column) {
  io.out(pic::kMaskPort, static_cast<std::uint8_t>(io.in(pic::kMaskPort) | column.pic_mask));
  const std::uint16_t lcr = register_of(column, uart::kLineControl);
  // While DLAB is set, the IER's address reaches the divisor's high byte, so the latch is closed
  // before the IER is written.
  io.out(lcr, static_cast<std::uint8_t>(io.in(lcr) & ~uart::kLcrDivisorLatch));
  io.out(register_of(column, uart::kInterruptEnable), kInterruptsDisabled);
  io.out(register_of(column, uart::kModemControl), kOutputsOff);
}

// No installed flag is kept in state_; the IER itself is the record.
bool receive_interrupt_installed(PortIo& io, const PortColumn& column) {
  return (io.in(register_of(column, uart::kInterruptEnable)) & uart::kIerReceivedData) != 0;
}

}  // namespace

// Touches no port: the defaults of COMSTATE already describe the first port.
SerialDriver::SerialDriver(PortIo& io) : io_(io) {}

SerialDriver::~SerialDriver() {
  io_.interrupts_off();
  // Both ports are checked, not just the selected one.
  for (const auto& column : kPortTable) {
    if (receive_interrupt_installed(io_, column)) remove_receive_interrupt(io_, column);
  }
  io_.interrupts_on();
  // The vectors are cleared only after the lines are masked, so no installed port can interrupt
  // through an empty vector.
  for (const auto& column : kPortTable) io_.set_vector(column.vector, nullptr);
}

// bios_port must be 0 or 1, as it indexes the table unchecked; SETUPCOM maps its argument to one
// of these.
void SerialDriver::select_port(int bios_port) {
  const PortColumn& column = kPortTable[static_cast<std::size_t>(bios_port)];
  io_.interrupts_off();
  // Selecting the same port again leaves its receive interrupt running.
  if (column.bios_port != state_.bios_port) {
    const PortColumn& previous = kPortTable[state_.bios_port];
    if (receive_interrupt_installed(io_, previous)) remove_receive_interrupt(io_, previous);
  }
  // COMRECINT uses data_port and eoi_command together; a half-made change could read one port and
  // acknowledge the other's line.
  state_.pic_unmask = column.pic_unmask;
  state_.pic_mask = column.pic_mask;
  state_.eoi_command = column.eoi_command;
  state_.data_port = register_of(column, uart::kData);
  state_.ier_port = register_of(column, uart::kInterruptEnable);
  state_.lcr_port = register_of(column, uart::kLineControl);
  state_.mcr_port = register_of(column, uart::kModemControl);
  state_.lsr_port = register_of(column, uart::kLineStatus);
  state_.bios_port = column.bios_port;
  io_.interrupts_on();
}

bool SerialDriver::SETUPCOM(int port, int rate, std::string_view parity, int data_bits,
                            int stop_bits) {
  select_port(port == kFirstPortArgument ? 0 : 1);
  const auto rate_bits = rate_code(rate);
  if (!rate_bits) return false;
  const auto parity_bits = parity_code(parity);
  if (!parity_bits) return false;
  const auto data_bits_bits = data_bits_code(data_bits);
  if (!data_bits_bits) return false;
  const auto stop_bits_bits = stop_bits_code(stop_bits);
  if (!stop_bits_bits) return false;
  // The fields share no bits, so adding them combines them: 300 baud, even, 7 data bits, 2 stop
  // bits is 0x40 + 0x18 + 0x02 + 0x04 = 0x5E.
  const auto parameters =
      static_cast<std::uint8_t>(*rate_bits + *parity_bits + *data_bits_bits + *stop_bits_bits);
  if (rate == kDirectRate) {
    program_19200(static_cast<std::uint8_t>(parameters & kFrameBits));
  } else {
    io_.bios_serial_init(static_cast<std::uint8_t>(state_.bios_port), parameters);
  }
  return true;
}

void SerialDriver::program_19200(std::uint8_t frame) {
  io_.interrupts_off();
  // Even parity, 7 data bits and 2 stop bits make frame 0x1E: the writes are 0x9E, divisor bytes 6
  // and 0, then 0x1E, which closes the latch so that the data port carries data again.
  io_.out(state_.lcr_port, static_cast<std::uint8_t>(uart::kLcrDivisorLatch | frame));
  io_.out(state_.data_port, static_cast<std::uint8_t>(kDirectDivisor & kLowByte));
  io_.out(state_.ier_port, static_cast<std::uint8_t>(kDirectDivisor >> kByteBits));
  io_.out(state_.lcr_port, frame);
  io_.interrupts_on();
}

void SerialDriver::INSTALLBUF() {
  // The vector is set before the line is enabled, since an interrupt may arrive as soon as
  // interrupts come back on.
  io_.set_vector(kPortTable[state_.bios_port].vector, this);
  io_.interrupts_off();
  // The AND clears only this line's mask bit and leaves the other lines as they were: 0xFF becomes
  // 0xEF for IRQ 4.
  io_.out(pic::kMaskPort, static_cast<std::uint8_t>(io_.in(pic::kMaskPort)&state_.pic_unmask));
  io_.out(state_.lcr_port,
          static_cast<std::uint8_t>(io_.in(state_.lcr_port) & ~uart::kLcrDivisorLatch));
  io_.out(state_.ier_port, uart::kIerReceivedData);
  io_.out(state_.mcr_port, kInstalledModemControl);
  io_.interrupts_on();
}

void SerialDriver::CLOSEBUF() {
  io_.interrupts_off();
  // Done without an installed check, so closing twice simply repeats the writes.
  remove_receive_interrupt(io_, kPortTable[state_.bios_port]);
  io_.interrupts_on();
}

void SerialDriver::on_interrupt() { COMRECINT(); }

void SerialDriver::COMRECINT() {
  // Read even when the ring is full, because reading the data register is what clears the UART's
  // received-data interrupt.
  const std::uint8_t byte = io_.in(state_.data_port);
  // The acquire pairs with the release in COMRECSTR, so a slot is reused only after its old byte
  // has been copied.
  if (state_.count.load(std::memory_order_acquire) < kRingSize) {
    const std::uint16_t slot = state_.write_index.load(std::memory_order_relaxed);
    state_.ring[slot] = byte;
    state_.write_index.store(static_cast<std::uint16_t>((slot + 1) % kRingSize),
                             std::memory_order_relaxed);
    state_.count.fetch_add(1, std::memory_order_release);  // publishes the byte stored
  }
  // Sent for discarded bytes too; without it the 8259 would keep the line in service and hold back
  // its further interrupts.
  io_.out(pic::kCommandPort, state_.eoi_command);
}

void SerialDriver::COMSENDCHR(std::uint8_t byte) {
  while ((io_.in(state_.lsr_port) & uart::kLsrTransmitHoldingEmpty) == 0) {
  }
  io_.out(state_.data_port, byte);
}

void SerialDriver::COMSENDSTR(std::string_view text) {
  for (const char c : text) {
    // Turned on before each wait, so bytes can still be received while the transmitter is polled.
    io_.interrupts_on();
    COMSENDCHR(static_cast<std::uint8_t>(c));
  }
}

std::string SerialDriver::COMRECSTR(bool remove) {
  // Taken once: bytes that arrive during the copy stay in the ring for the next call.
  const std::uint16_t held = state_.count.load(std::memory_order_acquire);
  std::uint16_t cursor = state_.read_index.load(std::memory_order_relaxed);
  std::string result;
  result.reserve(held);
  for (std::uint16_t i = 0; i < held; ++i) {
    result.push_back(static_cast<char>(state_.ring[cursor]));
    // The slot is free for the receive routine only after it has been copied.
    if (remove) state_.count.fetch_sub(1, std::memory_order_release);
    cursor = static_cast<std::uint16_t>((cursor + 1) % kRingSize);
  }
  // Ten bytes from slot 1020 leave the cursor at 6. Without remove, neither count nor read_index
  // changes.
  if (remove) state_.read_index.store(cursor, std::memory_order_relaxed);
  return result;
}

void SerialDriver::FLUSHBUF() {
  io_.interrupts_off();
  // COMRECINT running between these stores could leave count and write_index disagreeing, hence
  // interrupts off. The old bytes stay in the array, but a count of 0 puts them out of reach.
  state_.write_index.store(0, std::memory_order_relaxed);
  state_.read_index.store(0, std::memory_order_relaxed);
  state_.count.store(0, std::memory_order_relaxed);
  io_.interrupts_on();
}

}  // namespace km475
