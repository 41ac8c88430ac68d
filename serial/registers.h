#pragma once
// Register offsets, bits and command values of the 8250 UART and the 8259 interrupt controller
// as a PC wires them. The driver programs them; the software PC models them. Both use these
// names so that every bit is spelled once.
#include <cstdint>

namespace km475 {

namespace uart {
// Offsets from the UART's base address.
inline constexpr std::uint16_t kData = 0;             // RBR read, THR write; DLL while DLAB is set
inline constexpr std::uint16_t kInterruptEnable = 1;  // IER; DLM while DLAB is set
inline constexpr std::uint16_t kInterruptId = 2;      // IIR (read only on an 8250)
inline constexpr std::uint16_t kLineControl = 3;      // LCR
inline constexpr std::uint16_t kModemControl = 4;     // MCR
inline constexpr std::uint16_t kLineStatus = 5;       // LSR
inline constexpr std::uint16_t kModemStatus = 6;      // MSR
inline constexpr std::uint16_t kScratch = 7;          // SCR
inline constexpr std::uint16_t kRegisterCount = 8;

// IER bits.
inline constexpr std::uint8_t kIerReceivedData = 0x01;
inline constexpr std::uint8_t kIerWritable = 0x0F;

// IIR values.
inline constexpr std::uint8_t kIirNoInterrupt = 0x01;
inline constexpr std::uint8_t kIirReceivedData = 0x04;

// LCR bits.
inline constexpr std::uint8_t kLcrWordLengthMask = 0x03;  // 0: 5 bits ... 3: 8 bits
inline constexpr std::uint8_t kLcrTwoStopBits = 0x04;
inline constexpr std::uint8_t kLcrParityEnable = 0x08;
inline constexpr std::uint8_t kLcrEvenParity = 0x10;
inline constexpr std::uint8_t kLcrStickParity = 0x20;
inline constexpr std::uint8_t kLcrDivisorLatch = 0x80;  // DLAB
inline constexpr std::uint8_t kLcrFrameMask = 0x3F;     // word length, stop bits, parity

// MCR bits.
inline constexpr std::uint8_t kMcrDtr = 0x01;
inline constexpr std::uint8_t kMcrRts = 0x02;
inline constexpr std::uint8_t kMcrOut2 = 0x08;  // on a PC board: connects INTR to the IRQ line
inline constexpr std::uint8_t kMcrWritable = 0x1F;

// LSR bits.
inline constexpr std::uint8_t kLsrDataReady = 0x01;
inline constexpr std::uint8_t kLsrOverrun = 0x02;
inline constexpr std::uint8_t kLsrParityError = 0x04;
inline constexpr std::uint8_t kLsrFramingError = 0x08;
inline constexpr std::uint8_t kLsrBreak = 0x10;
inline constexpr std::uint8_t kLsrTransmitHoldingEmpty = 0x20;  // THRE
inline constexpr std::uint8_t kLsrTransmitterEmpty = 0x40;      // TEMT
inline constexpr std::uint8_t kLsrErrorBits =
    kLsrOverrun | kLsrParityError | kLsrFramingError | kLsrBreak;

// The divisor latch divides this clock rate (1.8432 MHz / 16) down to the line speed.
inline constexpr int kDivisorClock = 115200;
}  // namespace uart

namespace pic {
inline constexpr std::uint16_t kCommandPort = 0x20;  // OCW2: end-of-interrupt commands
inline constexpr std::uint16_t kMaskPort = 0x21;     // OCW1: the interrupt mask register
inline constexpr std::uint8_t kSpecificEoi = 0x60;   // plus the line number 0-7
inline constexpr std::uint8_t kNonSpecificEoi = 0x20;
inline constexpr std::uint8_t kEoiCommandMask = 0xE0;
inline constexpr std::uint8_t kLevelMask = 0x07;
inline constexpr int kLineCount = 8;
}  // namespace pic

}  // namespace km475
