// The software PC: address routing, the BIOS service, the transmitter and its line, the derived
// interrupt line under each of its gates, bytes dropped while reception is off, and the serial
// driver running on it end to end with a recording line.
#include "pc/software_pc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include "serial/serial_driver.h"

namespace km475 {
namespace {

constexpr int kFirst = 0;
constexpr int kSecond = 1;
constexpr std::uint8_t kFirstVector = 0x0C;
constexpr std::uint8_t kSecondVector = 0x0B;

// Remembers everything the UART tells its line; optionally answers each byte at once.
class RecordingLine final : public SerialLine {
 public:
  void configure(const LineSettings& settings) override { settings_.push_back(settings); }
  bool transmit(std::uint8_t byte) override {
    sent_.push_back(static_cast<char>(byte));
    if (on_transmit_) on_transmit_(byte);
    return takes_bytes_;
  }
  void modem_control(std::uint8_t mcr) override { modem_.push_back(mcr); }

  std::vector<LineSettings> settings_;
  std::string sent_;
  std::vector<std::uint8_t> modem_;
  bool takes_bytes_ = true;
  std::function<void(std::uint8_t)> on_transmit_;
};

// A receive routine as the driver's: reads the data register, notes what it saw, and sends the
// line's end-of-interrupt.
class TestHandler final : public InterruptHandler {
 public:
  TestHandler(SoftwarePc& pc, int port_index) : pc_(pc), port_index_(port_index) {}
  void on_interrupt() override {
    line_up_at_entry_.push_back(pc_.interrupt_line(port_index_));
    received_.push_back(static_cast<char>(pc_.in(port_index_ == kFirst ? 0x3F8 : 0x2F8)));
    line_up_after_read_.push_back(pc_.interrupt_line(port_index_));
    pc_.out(0x20, port_index_ == kFirst ? 0x64 : 0x63);
  }

  std::string received_;
  std::vector<bool> line_up_at_entry_;
  std::vector<bool> line_up_after_read_;

 private:
  SoftwarePc& pc_;
  int port_index_;
};

// Opens every gate of the first port's received-data interrupt: IER bit 0, OUT2, IRQ 4.
void enable_first_port(SoftwarePc& pc) {
  pc.out(0x3F9, 0x01);
  pc.out(0x3FC, 0x0B);
  pc.out(0x21, 0xA8);
}

// Ports outside the two UARTs and the 8259 read as an empty bus and ignore writes.
TEST(SoftwarePcTest, RoutesOnlyItsOwnPorts) {
  SoftwarePc pc;
  pc.out(0x3E8, 0x12);
  pc.out(0x2FF, 0x34);
  pc.out(0x3FF, 0x56);
  pc.out(0x21, 0xE7);
  EXPECT_EQ(pc.in(0x3E8), 0xFF);
  EXPECT_EQ(pc.in(0x300), 0xFF);
  EXPECT_EQ(pc.in(0x2FF), 0x34);  // the scratch registers
  EXPECT_EQ(pc.in(0x3FF), 0x56);
  EXPECT_EQ(pc.in(0x21), 0xE7);
  EXPECT_EQ(pc.uart_state(kFirst).scr, 0x56);
  EXPECT_EQ(pc.uart_state(kSecond).scr, 0x34);
}

// The BIOS service programs divisor and LCR of the port it is given and tells that line once.
TEST(SoftwarePcTest, ProgramsAPortThroughTheBiosService) {
  SoftwarePc pc;
  RecordingLine first;
  RecordingLine second;
  pc.attach_line(kFirst, &first);
  pc.attach_line(kSecond, &second);
  pc.bios_serial_init(1, 0x5E);
  EXPECT_EQ(pc.uart_state(kSecond).divisor, 384);
  EXPECT_EQ(pc.uart_state(kSecond).lcr, 0x1E);
  EXPECT_EQ(second.settings_, (std::vector<LineSettings>{{300, 'E', 7, 2}}));
  EXPECT_EQ(pc.line_settings(kSecond), (LineSettings{300, 'E', 7, 2}));
  EXPECT_TRUE(first.settings_.empty());
  EXPECT_EQ(pc.line_settings(kFirst).baud, 0);
  pc.bios_serial_init(2, 0xE3);  // no such port
  EXPECT_EQ(pc.uart_state(kFirst).divisor, 0);
}

// A byte written to THR reaches the line; THRE is back afterwards, even when the line had to
// give the byte up, so a sender polling THRE never waits for ever.
TEST(SoftwarePcTest, FreesTheTransmitterWhetherOrNotTheLineTookTheByte) {
  for (const bool takes : {true, false}) {
    SoftwarePc pc;
    RecordingLine line;
    line.takes_bytes_ = takes;
    pc.attach_line(kFirst, &line);
    pc.out(0x3F8, 'A');
    EXPECT_EQ(line.sent_, "A");
    EXPECT_EQ(pc.in(0x3FD) & 0x20, 0x20) << takes;
  }
  SoftwarePc unplugged;
  unplugged.out(0x3F8, 'A');
  EXPECT_EQ(unplugged.in(0x3FD) & 0x20, 0x20);
}

// A line that fails with an exception while sending leaves the transmitter free as well.
TEST(SoftwarePcTest, FreesTheTransmitterWhenTheLineFails) {
  SoftwarePc pc;
  RecordingLine line;
  line.on_transmit_ = [](std::uint8_t) { throw std::runtime_error("device failed"); };
  pc.attach_line(kFirst, &line);
  EXPECT_THROW(pc.out(0x3F8, 'A'), std::runtime_error);
  EXPECT_EQ(pc.in(0x3FD) & 0x20, 0x20);
}

// The line hears about modem control changes.
TEST(SoftwarePcTest, PassesModemControlToTheLine) {
  SoftwarePc pc;
  RecordingLine line;
  pc.attach_line(kSecond, &line);
  pc.out(0x2FC, 0x0B);
  pc.out(0x2FC, 0x00);
  EXPECT_EQ(line.modem_, (std::vector<std::uint8_t>{0x0B, 0x00}));
}

struct GateCase {
  const char* name;
  std::uint8_t ier;
  std::uint8_t mcr;
  std::uint8_t imr;
  bool delivered;
};

class InterruptGates : public ::testing::TestWithParam<GateCase> {};

// A byte becomes an interrupt only with IER bit 0, OUT2 and the line unmasked; the handler sees
// the line up until it reads the byte. Otherwise the byte is gone.
TEST_P(InterruptGates, DeliverOnlyWhenEveryGateIsOpen) {
  const auto& c = GetParam();
  SoftwarePc pc;
  TestHandler handler(pc, kFirst);
  pc.set_vector(kFirstVector, &handler);
  pc.out(0x3F9, c.ier);
  pc.out(0x3FC, c.mcr);
  pc.out(0x21, c.imr);
  EXPECT_EQ(pc.receive_enabled(kFirst), c.delivered);
  pc.receive(kFirst, 'k');
  EXPECT_EQ(handler.received_, c.delivered ? "k" : "");
  EXPECT_EQ(pc.end_of_interrupts(), c.delivered ? 1 : 0);
  EXPECT_EQ(handler.line_up_at_entry_, std::vector<bool>(c.delivered ? 1 : 0, true));
  EXPECT_EQ(handler.line_up_after_read_, std::vector<bool>(c.delivered ? 1 : 0, false));
  EXPECT_FALSE(pc.interrupt_line(kFirst));
  EXPECT_EQ(pc.uart_state(kFirst).lsr & 0x01, 0);  // nothing left waiting
}

INSTANTIATE_TEST_SUITE_P(Gates, InterruptGates,
                         ::testing::Values(GateCase{"AllOpen", 0x01, 0x0B, 0xA8, true},
                                           GateCase{"OnlyOut2AndIer", 0x01, 0x08, 0xEF, true},
                                           GateCase{"IerOff", 0x00, 0x0B, 0xA8, false},
                                           GateCase{"IerOtherBits", 0x0E, 0x0B, 0xA8, false},
                                           GateCase{"Out2Off", 0x01, 0x03, 0xA8, false},
                                           GateCase{"Masked", 0x01, 0x0B, 0xB8, false},
                                           GateCase{"OtherLineUnmasked", 0x01, 0x0B, 0xF7, false}),
                         [](const ::testing::TestParamInfo<GateCase>& gate) {
                           return std::string(gate.param.name);
                         });

// With interrupts off, an arriving byte waits; it is delivered once they are on again.
TEST(SoftwarePcTest, HoldsAByteBackWhileInterruptsAreOff) {
  SoftwarePc pc;
  TestHandler handler(pc, kFirst);
  pc.set_vector(kFirstVector, &handler);
  enable_first_port(pc);
  pc.interrupts_off();
  auto arrival = std::async(std::launch::async, [&pc] { pc.receive(kFirst, 'w'); });
  EXPECT_EQ(arrival.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  EXPECT_EQ(pc.end_of_interrupts(), 0);
  pc.interrupts_on();
  arrival.get();
  EXPECT_EQ(handler.received_, "w");
}

// A byte that found reception off is not delivered later, when reception comes on.
TEST(SoftwarePcTest, DropsBytesWhileReceptionIsOff) {
  SoftwarePc pc;
  TestHandler handler(pc, kFirst);
  pc.set_vector(kFirstVector, &handler);
  pc.receive(kFirst, 'a');  // nothing enabled at power-on
  enable_first_port(pc);
  EXPECT_EQ(handler.received_, "");
  pc.receive(kFirst, 'b');
  EXPECT_EQ(handler.received_, "b");
  EXPECT_EQ(pc.uart_state(kFirst).lsr & 0x02, 0);  // 'a' never sat in RBR to be overrun
}

// Enabled, but no routine at the vector: the byte is dropped and nothing is acknowledged.
TEST(SoftwarePcTest, DropsAByteWithNoRoutineAtTheVector) {
  SoftwarePc pc;
  enable_first_port(pc);
  pc.receive(kFirst, 'a');
  EXPECT_EQ(pc.end_of_interrupts(), 0);
  EXPECT_EQ(pc.uart_state(kFirst).lsr & 0x01, 0);
}

// Each port interrupts through its own vector.
TEST(SoftwarePcTest, UsesVector0x0BForTheSecondPort) {
  SoftwarePc pc;
  TestHandler first(pc, kFirst);
  TestHandler second(pc, kSecond);
  pc.set_vector(kFirstVector, &first);
  pc.set_vector(kSecondVector, &second);
  pc.out(0x2F9, 0x01);
  pc.out(0x2FC, 0x0B);
  pc.out(0x21, 0xB0);  // IRQ 3 unmasked, IRQ 4 masked
  pc.receive(kSecond, 's');
  pc.receive(kFirst, 'f');
  EXPECT_EQ(second.received_, "s");
  EXPECT_EQ(first.received_, "");
  EXPECT_EQ(pc.pic_state().specific_eois[3], 1);
}

// The serial driver on the software PC with a recording line on each port.
class DriverOnPc : public ::testing::Test {
 protected:
  void SetUp() override {
    pc_.attach_line(kFirst, &first_);
    pc_.attach_line(kSecond, &second_);
  }
  void arrive(int port_index, const std::string& bytes) {
    for (const char c : bytes) pc_.receive(port_index, static_cast<std::uint8_t>(c));
  }

  SoftwarePc pc_;
  RecordingLine first_;
  RecordingLine second_;
  SerialDriver driver_{pc_};
};

// The program's sequence: set-up reaches the line, text sent reaches transmit() exactly,
// bytes received fill the ring one interrupt each.
TEST_F(DriverOnPc, CarriesTextBothWays) {
  ASSERT_TRUE(driver_.SETUPCOM(1, 2400, "N", 8, 1));
  driver_.INSTALLBUF();
  EXPECT_EQ(first_.settings_, (std::vector<LineSettings>{{2400, 'N', 8, 1}}));
  EXPECT_EQ(first_.modem_, (std::vector<std::uint8_t>{0x0B}));
  const std::string command("?S;?W\n\0", 7);
  driver_.COMSENDSTR(command);
  EXPECT_EQ(first_.sent_, command);
  driver_.FLUSHBUF();
  arrive(kFirst, "110.0V 2.345A\n");
  EXPECT_EQ(driver_.COMRECSTR(false), "110.0V 2.345A\n");
  EXPECT_EQ(pc_.end_of_interrupts(), 14);
  EXPECT_TRUE(second_.sent_.empty());
}

// Bytes reach the ring only while the receive interrupt is installed.
TEST_F(DriverOnPc, FillsTheRingOnlyWhileInstalled) {
  ASSERT_TRUE(driver_.SETUPCOM(1, 9600, "N", 8, 1));
  arrive(kFirst, "early");
  EXPECT_FALSE(pc_.receive_enabled(kFirst));
  driver_.INSTALLBUF();
  EXPECT_TRUE(pc_.receive_enabled(kFirst));
  arrive(kFirst, "on");
  driver_.CLOSEBUF();
  EXPECT_FALSE(pc_.receive_enabled(kFirst));
  EXPECT_EQ(first_.modem_, (std::vector<std::uint8_t>{0x0B, 0x00}));
  arrive(kFirst, "late");
  driver_.INSTALLBUF();
  EXPECT_EQ(driver_.COMRECSTR(false), "on");
  EXPECT_EQ(pc_.end_of_interrupts(), 2);
}

// Detection moves from the first port to the second without CLOSEBUF: from then on the first
// port's bytes never reach the ring, the second port's do.
TEST_F(DriverOnPc, NeverLetsTheOldPortsInterruptIntoTheRing) {
  ASSERT_TRUE(driver_.SETUPCOM(1, 1200, "N", 8, 1));
  driver_.INSTALLBUF();
  ASSERT_TRUE(driver_.SETUPCOM(2, 1200, "N", 8, 1));
  EXPECT_FALSE(pc_.receive_enabled(kFirst));  // gone before the second port is installed
  arrive(kFirst, "stray");
  driver_.INSTALLBUF();
  arrive(kFirst, "more");
  arrive(kSecond, "KM483");
  EXPECT_EQ(driver_.COMRECSTR(false), "KM483");
  EXPECT_FALSE(pc_.receive_enabled(kFirst));
  EXPECT_TRUE(pc_.receive_enabled(kSecond));
  EXPECT_EQ(pc_.pic_state().specific_eois[4], 0);
  EXPECT_EQ(pc_.pic_state().specific_eois[3], 5);
}

// 19200 baud goes to the line through the divisor latch, with the frame asked for.
TEST_F(DriverOnPc, SetsNineteenTwoHundredOnTheLine) {
  ASSERT_TRUE(driver_.SETUPCOM(2, 19200, "O", 7, 2));
  EXPECT_EQ(second_.settings_, (std::vector<LineSettings>{{19200, 'O', 7, 2}}));
  EXPECT_EQ(pc_.line_settings(kSecond), (LineSettings{19200, 'O', 7, 2}));
  EXPECT_EQ(pc_.uart_state(kSecond).lcr, 0x0E);  // latch closed again
}

// A line that answers from inside transmit() (as a loop-back plug would) is served at once:
// the line is called with no lock held.
TEST_F(DriverOnPc, ServesALineThatAnswersWhileSending) {
  ASSERT_TRUE(driver_.SETUPCOM(1, 2400, "N", 8, 1));
  driver_.INSTALLBUF();
  first_.on_transmit_ = [this](std::uint8_t byte) { pc_.receive(kFirst, byte); };
  driver_.COMSENDSTR("echo");
  EXPECT_EQ(driver_.COMRECSTR(false), "echo");
}

// Once the driver is gone, its vectors are empty and reception is off.
TEST(DriverOnPcEnd, LeavesNoRoutineBehind) {
  SoftwarePc pc;
  {
    SerialDriver driver(pc);
    ASSERT_TRUE(driver.SETUPCOM(1, 2400, "N", 8, 1));
    driver.INSTALLBUF();
  }
  EXPECT_FALSE(pc.receive_enabled(kFirst));
  pc.out(0x3F9, 0x01);
  pc.out(0x3FC, 0x0B);
  pc.out(0x21, 0xA8);
  pc.receive(kFirst, 'x');  // no routine: dropped
  EXPECT_EQ(pc.end_of_interrupts(), 0);
}

}  // namespace
}  // namespace km475
