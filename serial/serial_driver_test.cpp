// The serial driver against a recording fake of the platform operations: the port selection
// and parameter byte of SETUPCOM and its rejections, the exact register sequences of
// INSTALLBUF and CLOSEBUF, the receive routine and its ring, the three operations on the ring,
// and sending.
#include "serial/serial_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serial/recording_port_io.h"

namespace km475 {
namespace {

using testing::op_bios;
using testing::op_in;
using testing::op_off;
using testing::op_on;
using testing::op_out;
using testing::op_vector;
using testing::PortOp;
using testing::RecordingPortIo;

constexpr std::uint8_t kFirstVector = 0x0C;
constexpr std::uint8_t kSecondVector = 0x0B;
constexpr std::uint16_t kFirstData = 0x3F8;
constexpr std::uint16_t kSecondData = 0x2F8;
constexpr std::uint16_t kMaskPort = 0x21;
constexpr std::uint16_t kCommandPort = 0x20;

// The port fields of COMSTATE, as one column of the port table loads them.
struct Column {
  std::uint16_t bios_port;
  std::uint8_t pic_unmask;
  std::uint8_t pic_mask;
  std::uint8_t eoi_command;
  std::uint16_t data_port;
  std::uint16_t ier_port;
  std::uint16_t lcr_port;
  std::uint16_t mcr_port;
  std::uint16_t lsr_port;
  friend bool operator==(const Column&, const Column&) = default;
};

constexpr Column kFirstColumn{0, 0xEF, 0x10, 0x64, 0x3F8, 0x3F9, 0x3FB, 0x3FC, 0x3FD};
constexpr Column kSecondColumn{1, 0xF7, 0x08, 0x63, 0x2F8, 0x2F9, 0x2FB, 0x2FC, 0x2FD};

Column column_of(const COMSTATE& s) {
  return {s.bios_port, s.pic_unmask, s.pic_mask, s.eoi_command, s.data_port,
          s.ier_port,  s.lcr_port,   s.mcr_port, s.lsr_port};
}

void PrintTo(const Column& c, std::ostream* out) { *out << "column of BIOS port " << c.bios_port; }

struct Ring {
  std::uint16_t count;
  std::uint16_t read_index;
  std::uint16_t write_index;
  friend bool operator==(const Ring&, const Ring&) = default;
};

void PrintTo(const Ring& r, std::ostream* out) {
  *out << "count " << r.count << ", read " << r.read_index << ", write " << r.write_index;
}

class SerialDriverTest : public ::testing::Test {
 protected:
  // The first port set up and its receive interrupt installed; the record starts empty.
  void install_first_port() {
    ASSERT_TRUE(driver_.SETUPCOM(1, 2400, "N", 8, 1));
    driver_.INSTALLBUF();
    io_.ops.clear();
  }
  // One byte arrives on the first port.
  void arrive(std::uint8_t byte) { ASSERT_TRUE(io_.interrupt(kFirstVector, kFirstData, byte)); }
  void arrive(const std::string& bytes) {
    for (const char c : bytes) arrive(static_cast<std::uint8_t>(c));
  }
  // The ring's indices moved to slot: that many bytes arrive and are taken out again.
  void move_ring_to(int slot) {
    for (int i = 0; i < slot; ++i) arrive(static_cast<std::uint8_t>(i));
    ASSERT_EQ(driver_.COMRECSTR(true).size(), static_cast<std::size_t>(slot));
  }
  Ring ring() const {
    const COMSTATE& s = driver_.state();
    return {s.count.load(), s.read_index.load(), s.write_index.load()};
  }

  RecordingPortIo io_;  // declared first: the driver uses it until its end
  SerialDriver driver_{io_};
};

// At program start the first port is selected and the ring is empty.
TEST_F(SerialDriverTest, StartsWithTheFirstPortAndAnEmptyRing) {
  EXPECT_EQ(column_of(driver_.state()), kFirstColumn);
  EXPECT_EQ(ring(), (Ring{0, 0, 0}));
  for (const std::uint8_t slot : driver_.state().ring) EXPECT_EQ(slot, 0);
  EXPECT_TRUE(io_.ops.empty());
}

struct SetupCase {
  int port;
  int rate;
  const char* parity;
  int data_bits;
  int stop_bits;
  std::uint8_t bios_port;
  std::uint8_t parameters;
};

class SetupAccepted : public SerialDriverTest, public ::testing::WithParamInterface<SetupCase> {};

// An accepted set-up selects the column and passes the parameter byte to the BIOS service.
TEST_P(SetupAccepted, SelectsTheColumnAndCallsTheBiosWithTheParameterByte) {
  const auto& c = GetParam();
  EXPECT_TRUE(driver_.SETUPCOM(c.port, c.rate, c.parity, c.data_bits, c.stop_bits));
  EXPECT_EQ(column_of(driver_.state()), c.bios_port == 0 ? kFirstColumn : kSecondColumn);
  ASSERT_FALSE(io_.ops.empty());
  EXPECT_EQ(io_.ops.back(), op_bios(c.bios_port, c.parameters));
  EXPECT_EQ(io_.occurrences(op_bios(c.bios_port, c.parameters)), 1);
}

INSTANTIATE_TEST_SUITE_P(Calls, SetupAccepted,
                         ::testing::Values(SetupCase{1, 9600, "N", 8, 1, 0, 0xE3},
                                           SetupCase{2, 2400, "n", 8, 1, 1, 0xA3},
                                           SetupCase{1, 1200, "N", 8, 1, 0, 0x83},
                                           SetupCase{1, 300, "e", 7, 2, 0, 0x5E},
                                           SetupCase{3, 1200, "N", 8, 1, 1, 0x83},
                                           SetupCase{4, 1200, "N", 8, 1, 1, 0x83},
                                           SetupCase{0, 1200, "N", 8, 1, 1, 0x83},
                                           SetupCase{2, 150, "O", 7, 1, 1, 0x2A},
                                           SetupCase{1, 600, "odd", 8, 1, 0, 0x6B},
                                           SetupCase{1, 4800, "E", 8, 2, 0, 0xDF}));

class SetupRejected : public SerialDriverTest, public ::testing::WithParamInterface<SetupCase> {};

// A rejected argument ends the call without the BIOS service, and the selection made first
// stays, whichever port was selected before.
TEST_P(SetupRejected, KeepsTheSelectionAndLeavesTheLineAlone) {
  const auto& c = GetParam();
  ASSERT_TRUE(driver_.SETUPCOM(c.bios_port == 0 ? 2 : 1, 2400, "N", 8, 1));  // the other port
  io_.ops.clear();
  EXPECT_FALSE(driver_.SETUPCOM(c.port, c.rate, c.parity, c.data_bits, c.stop_bits));
  EXPECT_EQ(column_of(driver_.state()), c.bios_port == 0 ? kFirstColumn : kSecondColumn);
  for (const PortOp& op : io_.ops) {
    EXPECT_NE(op.kind, PortOp::Kind::kBiosInit);
    EXPECT_NE(op.kind, PortOp::Kind::kOut);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, SetupRejected,
    ::testing::Values(SetupCase{1, 1000, "N", 8, 1, 0, 0}, SetupCase{2, 0, "N", 8, 1, 1, 0},
                      SetupCase{1, 115200, "N", 8, 1, 0, 0}, SetupCase{1, 9600, "X", 8, 1, 0, 0},
                      SetupCase{2, 9600, "", 8, 1, 1, 0}, SetupCase{1, 9600, "M", 8, 1, 0, 0},
                      SetupCase{1, 9600, "N", 6, 1, 0, 0}, SetupCase{2, 9600, "N", 9, 1, 1, 0},
                      SetupCase{1, 9600, "N", 8, 0, 0, 0}, SetupCase{1, 9600, "N", 8, 3, 0, 0},
                      // several bad arguments: the first one ends the call all the same
                      SetupCase{1, 1000, "X", 6, 0, 0, 0}));

// 19200 baud goes through the divisor latch directly: LCR with DLAB and the frame, divisor 6,
// LCR with the frame, all with interrupts off.
TEST_F(SerialDriverTest, ProgramsNineteenTwoHundredThroughTheDivisorLatch) {
  ASSERT_TRUE(driver_.SETUPCOM(2, 19200, "E", 7, 2));
  const std::vector<PortOp> programming(io_.ops.end() - 6, io_.ops.end());
  EXPECT_EQ(programming, (std::vector<PortOp>{op_off(), op_out(0x2FB, 0x9E), op_out(0x2F8, 6),
                                              op_out(0x2F9, 0), op_out(0x2FB, 0x1E), op_on()}));
  for (const PortOp& op : io_.ops) EXPECT_NE(op.kind, PortOp::Kind::kBiosInit);
}

// INSTALLBUF: the vector, then with interrupts off the mask, LCR, IER and MCR, in that order.
TEST_F(SerialDriverTest, InstallsTheReceiveInterruptStepByStep) {
  for (const int port : {1, 2}) {
    ASSERT_TRUE(driver_.SETUPCOM(port, 2400, "N", 8, 1));
    const bool first = port == 1;
    const Column& c = first ? kFirstColumn : kSecondColumn;
    io_.set_register(kMaskPort, 0xFF);
    io_.set_register(c.lcr_port, 0x83);
    io_.ops.clear();
    driver_.INSTALLBUF();
    const std::uint8_t mask = first ? 0xEF : 0xF7;
    EXPECT_EQ(io_.ops,
              (std::vector<PortOp>{op_vector(first ? kFirstVector : kSecondVector, &driver_),
                                   op_off(), op_in(kMaskPort, 0xFF), op_out(kMaskPort, mask),
                                   op_in(c.lcr_port, 0x83), op_out(c.lcr_port, 0x03),
                                   op_out(c.ier_port, 0x01), op_out(c.mcr_port, 0x0B), op_on()}))
        << "port " << port;
  }
}

// CLOSEBUF: with interrupts off the mask, LCR, IER and MCR; the vector stays.
TEST_F(SerialDriverTest, RemovesTheReceiveInterruptStepByStep) {
  install_first_port();
  io_.set_register(kMaskPort, 0xA8);
  io_.set_register(0x3FB, 0x83);
  driver_.CLOSEBUF();
  EXPECT_EQ(io_.ops, (std::vector<PortOp>{op_off(), op_in(kMaskPort, 0xA8), op_out(kMaskPort, 0xB8),
                                          op_in(0x3FB, 0x83), op_out(0x3FB, 0x03),
                                          op_out(0x3F9, 0x00), op_out(0x3FC, 0x00), op_on()}));
  EXPECT_TRUE(io_.interrupt(kFirstVector, kFirstData, 'x'));  // still points at the driver
}

// Installing, removing and installing again change nothing in the ring and read no data.
TEST_F(SerialDriverTest, InstallAndCloseLeaveTheRingAlone) {
  install_first_port();
  arrive("abcde");
  ASSERT_EQ(driver_.COMRECSTR(true), "abcde");
  arrive("fgh");
  const Ring before = ring();
  io_.ops.clear();
  driver_.INSTALLBUF();
  driver_.CLOSEBUF();
  driver_.INSTALLBUF();
  EXPECT_EQ(ring(), before);
  EXPECT_EQ(driver_.COMRECSTR(false), "fgh");
  for (const PortOp& op : io_.ops)
    EXPECT_FALSE(op.kind == PortOp::Kind::kIn && op.port == kFirstData);
}

// Moving the selection to the other port takes the installed receive interrupt away first, so
// the old port's interrupt can never reach the receive routine.
TEST_F(SerialDriverTest, RemovesTheOldPortsInterruptWhenTheSelectionMoves) {
  install_first_port();
  io_.set_register(kMaskPort, 0xA8);  // IRQ 4 unmasked by the installation
  ASSERT_TRUE(driver_.SETUPCOM(2, 2400, "N", 8, 1));
  const std::vector<PortOp> removal{op_out(kMaskPort, 0xB8), op_out(0x3F9, 0x00),
                                    op_out(0x3FC, 0x00)};
  for (const PortOp& op : removal) EXPECT_EQ(io_.occurrences(op), 1) << testing::describe(op);
  EXPECT_EQ(io_.ops.front(), op_off());
  EXPECT_EQ(io_.ops.back(), op_bios(1, 0xA3));
}

// A port whose interrupt is not installed is not touched when the selection moves away, and a
// set-up of the port already selected removes nothing.
TEST_F(SerialDriverTest, LeavesPortsAloneWhenNothingIsInstalledElsewhere) {
  ASSERT_TRUE(driver_.SETUPCOM(2, 2400, "N", 8, 1));
  driver_.INSTALLBUF();
  ASSERT_TRUE(driver_.SETUPCOM(1, 2400, "N", 8, 1));  // removes the second port's interrupt
  io_.ops.clear();
  ASSERT_TRUE(driver_.SETUPCOM(2, 9600, "N", 8, 1));  // the first port is not installed
  ASSERT_TRUE(driver_.SETUPCOM(2, 1200, "N", 8, 1));
  for (const PortOp& op : io_.ops) EXPECT_NE(op.kind, PortOp::Kind::kOut) << testing::describe(op);
}

// The receive routine takes one byte from the selected port's data register and sends that
// line's end-of-interrupt, for either port.
TEST_F(SerialDriverTest, ReceivesFromTheSelectedPortAndAcknowledgesItsLine) {
  ASSERT_TRUE(driver_.SETUPCOM(2, 2400, "N", 8, 1));
  driver_.INSTALLBUF();
  io_.ops.clear();
  ASSERT_TRUE(io_.interrupt(kSecondVector, kSecondData, 'Z'));
  EXPECT_EQ(io_.ops, (std::vector<PortOp>{op_in(kSecondData, 'Z'), op_out(kCommandPort, 0x63)}));
  EXPECT_EQ(driver_.COMRECSTR(false), "Z");
}

// 1030 bytes with nobody reading: 1024 kept in order, the last six discarded, every one of the
// 1030 interrupts read and acknowledged.
TEST_F(SerialDriverTest, KeepsTheFirst1024BytesOfAFlood) {
  install_first_port();
  std::string flood;
  for (int i = 0; i < 1030; ++i) flood.push_back(static_cast<char>(i * 7));
  arrive(flood);
  EXPECT_EQ(ring(), (Ring{1024, 0, 0}));
  EXPECT_EQ(driver_.COMRECSTR(false), flood.substr(0, 1024));
  EXPECT_EQ(io_.occurrences(op_out(kCommandPort, 0x64)), 1030);
  int data_reads = 0;
  for (const PortOp& op : io_.ops)
    data_reads += op.kind == PortOp::Kind::kIn && op.port == kFirstData;
  EXPECT_EQ(data_reads, 1030);
}

// The slot after 1023 is slot 0.
TEST_F(SerialDriverTest, WrapsFromSlot1023ToSlot0) {
  install_first_port();
  move_ring_to(1023);
  arrive("yz");
  EXPECT_EQ(driver_.state().ring[1023], 'y');
  EXPECT_EQ(driver_.state().ring[0], 'z');
  EXPECT_EQ(ring(), (Ring{2, 1023, 1}));
  EXPECT_EQ(driver_.COMRECSTR(false), "yz");
}

// XON, XOFF and NUL are data like any other byte.
TEST_F(SerialDriverTest, StoresControlBytesAsData) {
  install_first_port();
  const std::string bytes("\x11\x13\x00", 3);
  arrive(bytes);
  EXPECT_EQ(ring(), (Ring{3, 0, 3}));
  EXPECT_EQ(driver_.COMRECSTR(false), bytes);
}

// An empty ring gives the empty text and stays as it is.
TEST_F(SerialDriverTest, LooksAtAnEmptyRing) {
  install_first_port();
  EXPECT_EQ(driver_.COMRECSTR(false), "");
  EXPECT_EQ(driver_.COMRECSTR(true), "");
  EXPECT_EQ(ring(), (Ring{0, 0, 0}));
}

// Looking twice with two arrivals in between: the second text continues the first, and only
// the arrivals move the ring.
TEST_F(SerialDriverTest, LooksWithoutTaking) {
  install_first_port();
  arrive("110.0V");
  const std::string first = driver_.COMRECSTR(false);
  EXPECT_EQ(ring(), (Ring{6, 0, 6}));
  arrive("\r\n");
  const std::string second = driver_.COMRECSTR(false);
  EXPECT_EQ(first, "110.0V");
  EXPECT_EQ(second, "110.0V\r\n");
  EXPECT_EQ(ring(), (Ring{8, 0, 8}));
}

// A full ring is handed out whole and stays full.
TEST_F(SerialDriverTest, HandsOutAFullRingAndKeepsIt) {
  install_first_port();
  std::string bytes;
  for (int i = 0; i < 1024; ++i) bytes.push_back(static_cast<char>('a' + i % 26));
  arrive(bytes);
  EXPECT_EQ(driver_.COMRECSTR(false), bytes);
  EXPECT_EQ(driver_.COMRECSTR(false), bytes);
  EXPECT_EQ(ring(), (Ring{1024, 0, 0}));
}

// Taking ten bytes held from slot 1020 returns slots 1020-1023 and 0-5 and leaves the ring
// empty at slot 6; the next text has only what came after.
TEST_F(SerialDriverTest, TakesBytesAcrossTheEndOfTheRing) {
  install_first_port();
  move_ring_to(1020);
  arrive("0123456789");
  EXPECT_EQ(driver_.COMRECSTR(true), "0123456789");
  EXPECT_EQ(ring(), (Ring{0, 6, 6}));
  arrive("A");
  EXPECT_EQ(driver_.COMRECSTR(false), "A");
  EXPECT_EQ(driver_.state().ring[6], 'A');
}

// Emptying a full ring, with interrupts off and no port touched; the next byte goes to slot 0.
TEST_F(SerialDriverTest, EmptiesAFullRing) {
  install_first_port();
  for (int i = 0; i < 1024; ++i) arrive('x');
  io_.ops.clear();
  driver_.FLUSHBUF();
  EXPECT_EQ(io_.ops, (std::vector<PortOp>{op_off(), op_on()}));
  EXPECT_EQ(ring(), (Ring{0, 0, 0}));
  EXPECT_EQ(driver_.COMRECSTR(false), "");
  arrive('!');
  EXPECT_EQ(driver_.state().ring[0], '!');
  EXPECT_EQ(ring(), (Ring{1, 0, 1}));
}

// Emptying mid-ring starts again at slot 0.
TEST_F(SerialDriverTest, EmptiesARingThatHasMoved) {
  install_first_port();
  move_ring_to(700);
  arrive("old");
  driver_.FLUSHBUF();
  arrive("new");
  EXPECT_EQ(ring(), (Ring{3, 0, 3}));
  EXPECT_EQ(driver_.COMRECSTR(false), "new");
}

struct SendCase {
  std::string text;
};

class Sending : public SerialDriverTest, public ::testing::WithParamInterface<SendCase> {};

// Every byte goes to the selected data register once the line status shows the transmitter
// empty, each after interrupts are turned on; nothing is added or changed.
TEST_P(Sending, SendsEveryByteOnceTheTransmitterIsEmpty) {
  const std::string& text = GetParam().text;
  ASSERT_TRUE(driver_.SETUPCOM(2, 2400, "N", 8, 1));
  io_.transmitter_busy_reads = 2;
  io_.ops.clear();
  driver_.COMSENDSTR(text);
  EXPECT_EQ(io_.sent(kSecondData), text);
  std::vector<PortOp> expected;
  for (std::size_t i = 0; i < text.size(); ++i) {
    expected.push_back(op_on());
    // The first byte finds the transmitter empty; each later one polls through two busy reads.
    if (i > 0) expected.insert(expected.end(), {op_in(0x2FD, 0x00), op_in(0x2FD, 0x00)});
    expected.push_back(op_in(0x2FD, 0x20));
    expected.push_back(op_out(kSecondData, static_cast<std::uint8_t>(text[i])));
  }
  EXPECT_EQ(io_.ops, expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, Sending,
                         ::testing::Values(SendCase{""}, SendCase{"R0\n"},
                                           SendCase{std::string("?S\0?W\n", 6)},
                                           SendCase{"\x11\x13"}));

// The driver's end removes any installed receive interrupt and unhooks both vectors.
TEST(SerialDriverEnd, LeavesNoRoutineReachable) {
  RecordingPortIo io;
  {
    SerialDriver driver(io);
    ASSERT_TRUE(driver.SETUPCOM(1, 2400, "N", 8, 1));
    driver.INSTALLBUF();
    io.ops.clear();
  }
  EXPECT_EQ(io.occurrences(op_out(0x3F9, 0x00)), 1);
  EXPECT_EQ(io.occurrences(op_out(0x3FC, 0x00)), 1);
  EXPECT_EQ(io.occurrences(op_out(0x2F9, 0x00)), 0);  // the second port was never installed
  EXPECT_FALSE(io.interrupt(kFirstVector, kFirstData, 'x'));
  EXPECT_FALSE(io.interrupt(kSecondVector, kSecondData, 'x'));
}

}  // namespace
}  // namespace km475
