/*
 * Emulates the registers of one serial chip in plain memory, with no I/O and no locking of its
 * own. Register writes change the state and leave work for the line in the caller's LineRequests;
 * received bytes and the end of a transmission come back in through receive() and
 * transmitter_empty(). The divisor latch bit in LCR decides whether offsets 0 and 1 reach the
 * divisor or the data and interrupt enable registers, so both read() and write() test it first.
 */
#include "pc/uart8250.h"

namespace km475 {

namespace {

// Works as a mask because the count is a power of two; higher offsets wrap round, so 8 reaches
// register 0.
constexpr std::uint16_t kOffsetMask = uart::kRegisterCount - 1;
constexpr int kByteBits = 8;
constexpr std::uint16_t kLowByte = 0x00FF;
constexpr std::uint16_t kHighByte = 0xFF00;
constexpr int kShortestWord = 5;

char parity_of(std::uint8_t lcr) {
  if ((lcr & uart::kLcrParityEnable) == 0) return 'N';
  const bool even = (lcr & uart::kLcrEvenParity) != 0;
  if ((lcr & uart::kLcrStickParity) != 0) return even ? 'S' : 'M';
  return even ? 'E' : 'O';
}

}  // namespace

// The divisor must not be 0, as it is divided by here. LCR 0x1E with divisor 384 gives 300 baud,
// even parity, 5 + 2 = 7 data bits and 2 stop bits.
LineSettings line_settings_of(std::uint8_t lcr, std::uint16_t divisor) {
  LineSettings settings;
  settings.baud = uart::kDivisorClock / divisor;
  settings.parity = parity_of(lcr);
  settings.data_bits = kShortestWord + (lcr & uart::kLcrWordLengthMask);
  // With 5-bit words the chip sends one and a half stop bits; counted as two here.
  settings.stop_bits = (lcr & uart::kLcrTwoStopBits) != 0 ? 2 : 1;
  return settings;
}

bool Uart8250::divisor_latch_open() const { return (state_.lcr & uart::kLcrDivisorLatch) != 0; }

bool Uart8250::received_data_pending() const {
  return (state_.lsr & uart::kLsrDataReady) != 0 && (state_.ier & uart::kIerReceivedData) != 0;
}

// IIR is stored, not computed on reading, so this must follow every change to data ready or IER.
void Uart8250::update_iir() {
  state_.iir = received_data_pending() ? uart::kIirReceivedData : uart::kIirNoInterrupt;
}

bool Uart8250::interrupt_output() const {
  return received_data_pending() && (state_.mcr & uart::kMcrOut2) != 0;
}

bool Uart8250::receive_interrupt_enabled() const {
  return (state_.ier & uart::kIerReceivedData) != 0 && (state_.mcr & uart::kMcrOut2) != 0;
}

std::uint8_t Uart8250::read(std::uint16_t offset) {
  switch (offset & kOffsetMask) {
    case uart::kData:
      // A divisor read returns early, so a waiting byte keeps its data ready flag and its
      // interrupt.
      if (divisor_latch_open()) return static_cast<std::uint8_t>(state_.divisor & kLowByte);
      state_.lsr = static_cast<std::uint8_t>(state_.lsr & ~uart::kLsrDataReady);
      update_iir();
      return state_.rbr;
    case uart::kInterruptEnable:
      if (divisor_latch_open()) return static_cast<std::uint8_t>(state_.divisor >> kByteBits);
      return state_.ier;
    case uart::kInterruptId:
      return state_.iir;
    case uart::kLineControl:
      return state_.lcr;
    case uart::kModemControl:
      return state_.mcr;
    case uart::kLineStatus: {
      const std::uint8_t lsr = state_.lsr;
      state_.lsr = static_cast<std::uint8_t>(state_.lsr & ~uart::kLsrErrorBits);
      return lsr;
    }
    case uart::kModemStatus:
      return state_.msr;
    default:
      return state_.scr;
  }
}

void Uart8250::write(std::uint16_t offset, std::uint8_t value, LineRequests& requests) {
  switch (offset & kOffsetMask) {
    case uart::kData:
      if (divisor_latch_open()) {
        // Each half keeps the other: 0x80 here, then 0x01 at offset 1, makes 0x0180, or 384.
        state_.divisor = static_cast<std::uint16_t>((state_.divisor & kHighByte) | value);
        return;
      }
      state_.thr = value;
      state_.lsr = static_cast<std::uint8_t>(
          state_.lsr & ~(uart::kLsrTransmitHoldingEmpty | uart::kLsrTransmitterEmpty));
      requests.transmit = value;
      return;
    case uart::kInterruptEnable:
      if (divisor_latch_open()) {
        state_.divisor =
            static_cast<std::uint16_t>((state_.divisor & kLowByte) | (value << kByteBits));
        return;
      }
      state_.ier = static_cast<std::uint8_t>(value & uart::kIerWritable);
      update_iir();
      return;
    case uart::kLineControl:
      write_line_control(value, requests);
      return;
    case uart::kModemControl: {
      // Masked before comparing, so a change in unwritable bits alone asks nothing of the line.
      const auto mcr = static_cast<std::uint8_t>(value & uart::kMcrWritable);
      if (mcr == state_.mcr) return;
      state_.mcr = mcr;
      requests.modem_control = mcr;
      return;
    }
    case uart::kScratch:
      state_.scr = value;
      return;
    default:  // IIR, LSR and MSR are read-only
      return;
  }
}

void Uart8250::write_line_control(std::uint8_t value, LineRequests& requests) {
  // Both comparisons need the old LCR, so they come before it is overwritten.
  const bool was_open = divisor_latch_open();
  const bool frame_changed = ((state_.lcr ^ value) & uart::kLcrFrameMask) != 0;
  state_.lcr = value;
  if (divisor_latch_open() || (!was_open && !frame_changed)) return;
  // LCR keeps the new value even so; only the settings and the request are left alone.
  if (state_.divisor == 0) return;  // no speed to give the line
  state_.settings = line_settings_of(state_.lcr, state_.divisor);
  requests.configure = state_.settings;
}

void Uart8250::receive(std::uint8_t byte) {
  // Tested before data ready is set below, or every byte would count as an overrun.
  if ((state_.lsr & uart::kLsrDataReady) != 0) state_.lsr |= uart::kLsrOverrun;
  state_.rbr = byte;
  state_.lsr |= uart::kLsrDataReady;
  update_iir();
}

void Uart8250::transmitter_empty() {
  // IIR needs no update, since it depends on received data alone.
  state_.lsr |= uart::kLsrTransmitHoldingEmpty | uart::kLsrTransmitterEmpty;
}

}  // namespace km475
