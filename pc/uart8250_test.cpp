// The 8250 model's registers: reset values, the divisor latch behind offsets 0 and 1, data
// ready and overrun, THRE around a transmission, the read side effects, and when the line is
// told the settings, the modem outputs and a byte to send.
#include "pc/uart8250.h"

#include <gtest/gtest.h>

namespace km475 {
namespace {

// Writes value at offset and returns what the line is asked to do.
LineRequests write(Uart8250& uart, std::uint16_t offset, std::uint8_t value) {
  LineRequests requests;
  uart.write(offset, value, requests);
  return requests;
}

// Programs divisor and frame the way a BIOS does.
LineRequests program(Uart8250& uart, std::uint16_t divisor, std::uint8_t frame) {
  LineRequests requests;
  uart.write(uart::kLineControl, uart::kLcrDivisorLatch, requests);
  uart.write(uart::kData, static_cast<std::uint8_t>(divisor & 0xFF), requests);
  uart.write(uart::kInterruptEnable, static_cast<std::uint8_t>(divisor >> 8), requests);
  uart.write(uart::kLineControl, frame, requests);
  return requests;
}

// After reset the transmitter is empty, nothing is received, no interrupt is enabled.
TEST(Uart8250Test, StartsIdleWithTheTransmitterEmpty) {
  Uart8250 uart;
  EXPECT_EQ(uart.read(uart::kLineStatus), 0x60);
  EXPECT_EQ(uart.read(uart::kInterruptEnable), 0x00);
  EXPECT_EQ(uart.read(uart::kInterruptId), 0x01);
  EXPECT_EQ(uart.read(uart::kModemControl), 0x00);
  EXPECT_EQ(uart.read(uart::kModemStatus), 0x00);
  EXPECT_EQ(uart.state().settings.baud, 0);
  EXPECT_FALSE(uart.interrupt_output());
}

// With DLAB set, offsets 0 and 1 are the divisor's low and high bytes; with it clear they are
// the data register and IER again, untouched by the divisor writes.
TEST(Uart8250Test, SwitchesOffsetsZeroAndOneToTheDivisorLatch) {
  Uart8250 uart;
  write(uart, uart::kInterruptEnable, 0x01);
  write(uart, uart::kLineControl, 0x83);
  write(uart, uart::kData, 0x80);
  write(uart, uart::kInterruptEnable, 0x01);
  EXPECT_EQ(uart.read(uart::kData), 0x80);
  EXPECT_EQ(uart.read(uart::kInterruptEnable), 0x01);
  EXPECT_EQ(uart.state().divisor, 0x0180);
  EXPECT_EQ(uart.state().ier, 0x01);
  EXPECT_EQ(uart.read(uart::kLineStatus) & uart::kLsrTransmitHoldingEmpty, 0x20);  // no send
  write(uart, uart::kLineControl, 0x03);
  write(uart, uart::kInterruptEnable, 0x00);
  EXPECT_EQ(uart.read(uart::kInterruptEnable), 0x00);
  EXPECT_EQ(uart.state().divisor, 0x0180);
}

// A received byte sets data ready; reading RBR hands it over and clears data ready.
TEST(Uart8250Test, ReadingTheDataRegisterClearsDataReady) {
  Uart8250 uart;
  uart.receive('Q');
  EXPECT_EQ(uart.read(uart::kLineStatus) & uart::kLsrDataReady, uart::kLsrDataReady);
  EXPECT_EQ(uart.read(uart::kData), 'Q');
  EXPECT_EQ(uart.read(uart::kLineStatus) & uart::kLsrDataReady, 0);
}

// A byte arriving over an unread one overruns it; reading LSR reports and clears the error.
TEST(Uart8250Test, ReportsAnOverrunOnceThroughTheLineStatus) {
  Uart8250 uart;
  uart.receive('a');
  uart.receive('b');
  EXPECT_EQ(uart.read(uart::kLineStatus) & uart::kLsrOverrun, uart::kLsrOverrun);
  EXPECT_EQ(uart.read(uart::kLineStatus) & uart::kLsrOverrun, 0);
  EXPECT_EQ(uart.read(uart::kData), 'b');
}

// A THR write asks the line to send the byte and clears THRE until the line is done with it.
TEST(Uart8250Test, HoldsTheTransmitterBusyUntilTheLineTookTheByte) {
  Uart8250 uart;
  const LineRequests requests = write(uart, uart::kData, 'R');
  ASSERT_TRUE(requests.transmit.has_value());
  EXPECT_EQ(*requests.transmit, 'R');
  EXPECT_FALSE(requests.configure.has_value());
  EXPECT_EQ(uart.read(uart::kLineStatus) & 0x60, 0x00);
  uart.transmitter_empty();
  EXPECT_EQ(uart.read(uart::kLineStatus) & 0x60, 0x60);
}

// The received-data interrupt is pending with data ready and IER bit 0; it reaches the IRQ
// line only with OUT2 on, and IIR says so.
TEST(Uart8250Test, RaisesItsInterruptOnlyWithIerAndOut2) {
  const struct {
    std::uint8_t ier;
    std::uint8_t mcr;
    bool byte_waiting;
    bool output;
  } cases[] = {
      {0x01, 0x0B, true, true}, {0x00, 0x0B, true, false},  {0x01, 0x03, true, false},
      {0x01, 0x08, true, true}, {0x01, 0x0B, false, false}, {0x0E, 0x0B, true, false},
  };
  for (const auto& c : cases) {
    Uart8250 uart;
    write(uart, uart::kInterruptEnable, c.ier);
    write(uart, uart::kModemControl, c.mcr);
    if (c.byte_waiting) uart.receive('x');
    EXPECT_EQ(uart.interrupt_output(), c.output) << int{c.ier} << ' ' << int{c.mcr};
    EXPECT_EQ(uart.receive_interrupt_enabled(), (c.ier & 1) != 0 && (c.mcr & 0x08) != 0);
    const bool pending = c.byte_waiting && (c.ier & 1) != 0;
    EXPECT_EQ(uart.read(uart::kInterruptId), pending ? 0x04 : 0x01);
  }
}

// Reading the byte takes the interrupt away.
TEST(Uart8250Test, DropsTheInterruptWhenTheByteIsRead) {
  Uart8250 uart;
  write(uart, uart::kInterruptEnable, 0x01);
  write(uart, uart::kModemControl, 0x0B);
  uart.receive('x');
  ASSERT_TRUE(uart.interrupt_output());
  uart.read(uart::kData);
  EXPECT_FALSE(uart.interrupt_output());
  EXPECT_EQ(uart.read(uart::kInterruptId), 0x01);
}

// Closing the divisor latch gives the line the settings, once per programming, also when
// they are the same as before.
TEST(Uart8250Test, TellsTheLineItsSettingsAtEachProgramming) {
  Uart8250 uart;
  for (int round = 0; round < 2; ++round) {
    const LineRequests requests = program(uart, 48, 0x03);
    ASSERT_TRUE(requests.configure.has_value());
    EXPECT_EQ(*requests.configure, (LineSettings{2400, 'N', 8, 1}));
  }
  EXPECT_EQ(uart.state().settings, (LineSettings{2400, 'N', 8, 1}));
}

// With the latch closed, an LCR write that changes the frame reconfigures the line; one that
// changes nothing (clearing DLAB again) does not.
TEST(Uart8250Test, ReconfiguresOnAFrameChangeOnly) {
  Uart8250 uart;
  program(uart, 12, 0x03);
  EXPECT_FALSE(write(uart, uart::kLineControl, 0x03).configure.has_value());
  const LineRequests changed = write(uart, uart::kLineControl, 0x1F);
  ASSERT_TRUE(changed.configure.has_value());
  EXPECT_EQ(*changed.configure, (LineSettings{9600, 'E', 8, 2}));
}

// A divisor of 0 has no speed: refused, the line keeps what it had.
TEST(Uart8250Test, RefusesADivisorOfZero) {
  Uart8250 uart;
  program(uart, 96, 0x03);
  const LineRequests requests = program(uart, 0, 0x1A);
  EXPECT_FALSE(requests.configure.has_value());
  EXPECT_EQ(uart.state().settings, (LineSettings{1200, 'N', 8, 1}));
}

// MCR changes go to the line; writing the same value again does not.
TEST(Uart8250Test, TellsTheLineAboutModemControlChanges) {
  Uart8250 uart;
  const LineRequests on = write(uart, uart::kModemControl, 0x0B);
  ASSERT_TRUE(on.modem_control.has_value());
  EXPECT_EQ(*on.modem_control, 0x0B);
  EXPECT_FALSE(write(uart, uart::kModemControl, 0x0B).modem_control.has_value());
  const LineRequests off = write(uart, uart::kModemControl, 0x00);
  ASSERT_TRUE(off.modem_control.has_value());
  EXPECT_EQ(*off.modem_control, 0x00);
}

// The scratch register keeps its byte; IIR, LSR and MSR ignore writes.
TEST(Uart8250Test, KeepsScratchAndIgnoresReadOnlyRegisters) {
  Uart8250 uart;
  write(uart, uart::kScratch, 0x5A);
  write(uart, uart::kLineStatus, 0x00);
  write(uart, uart::kInterruptId, 0xC7);
  write(uart, uart::kModemStatus, 0xFF);
  EXPECT_EQ(uart.read(uart::kScratch), 0x5A);
  EXPECT_EQ(uart.read(uart::kLineStatus), 0x60);
  EXPECT_EQ(uart.read(uart::kInterruptId), 0x01);
  EXPECT_EQ(uart.read(uart::kModemStatus), 0x00);
}

// LCR and divisor stand for speed, parity, word length and stop bits.
TEST(Uart8250Test, DerivesLineSettingsFromLcrAndDivisor) {
  const struct {
    std::uint8_t lcr;
    std::uint16_t divisor;
    LineSettings settings;
  } cases[] = {
      {0x03, 96, {1200, 'N', 8, 1}},  {0x03, 48, {2400, 'N', 8, 1}}, {0x03, 12, {9600, 'N', 8, 1}},
      {0x03, 6, {19200, 'N', 8, 1}},  {0x0A, 384, {300, 'O', 7, 1}}, {0x1E, 384, {300, 'E', 7, 2}},
      {0x2B, 12, {9600, 'M', 8, 1}},  {0x3B, 12, {9600, 'S', 8, 1}}, {0x00, 1047, {110, 'N', 5, 1}},
      {0x01, 1, {115200, 'N', 6, 1}}, {0x43, 12, {9600, 'N', 8, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(line_settings_of(c.lcr, c.divisor), c.settings) << int{c.lcr};
  }
}

}  // namespace
}  // namespace km475
