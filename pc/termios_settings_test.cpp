// The termios edits: every speed, parity, word length and stop-bit count the program uses, raw
// 8-bit transfer without flow control from a cooked terminal, the read-back of what a termios
// describes, and the settings that cannot be expressed.
#include "pc/termios_settings.h"

#include <gtest/gtest.h>

#include <tuple>

namespace km475::termios_edit {
namespace {

// A terminal as a login shell leaves it: canonical input, echo, signals, CR/NL translation,
// software and hardware flow control, output processing.
termios cooked_terminal() {
  termios t{};
  t.c_iflag = ICRNL | IXON | IXOFF | IXANY | IMAXBEL | IUTF8 | BRKINT | INPCK | ISTRIP;
  t.c_oflag = OPOST | ONLCR;
  t.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | ECHOCTL | ECHOKE | IEXTEN;
  t.c_cflag = CS7 | PARENB | CSTOPB | CRTSCTS | HUPCL;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 5;
  cfsetispeed(&t, B38400);
  cfsetospeed(&t, B38400);
  return t;
}

struct SpeedCase {
  int baud;
  speed_t constant;
};

constexpr SpeedCase kSpeedCases[] = {{1200, B1200}, {2400, B2400}, {9600, B9600}, {19200, B19200}};

using FrameCase = std::tuple<SpeedCase, char, int, int>;  // speed, parity, data bits, stop bits

class TermiosFrame : public ::testing::TestWithParam<FrameCase> {};

// Each combination gives its speed constant, its control bits, raw transfer, and reads back.
TEST_P(TermiosFrame, SetsSpeedFrameAndRawTransfer) {
  const auto& [speed, parity, data_bits, stop_bits] = GetParam();
  const LineSettings wanted{speed.baud, parity, data_bits, stop_bits};

  const auto edited = with_line_settings(cooked_terminal(), wanted);
  ASSERT_TRUE(edited.has_value());
  const termios& t = *edited;

  EXPECT_EQ(cfgetospeed(&t), speed.constant);
  EXPECT_EQ(cfgetispeed(&t), speed.constant);
  EXPECT_EQ(t.c_cflag & CSIZE, data_bits == 7 ? tcflag_t{CS7} : tcflag_t{CS8});
  EXPECT_EQ((t.c_cflag & PARENB) != 0, parity != 'N');
  EXPECT_EQ((t.c_cflag & PARODD) != 0, parity == 'O');
  EXPECT_EQ(t.c_cflag & CMSPAR, tcflag_t{0});
  EXPECT_EQ((t.c_cflag & CSTOPB) != 0, stop_bits == 2);
  EXPECT_TRUE(is_raw_without_flow_control(t));
  EXPECT_EQ(t.c_iflag & INPCK, tcflag_t{0});  // parity errors pass as data
  EXPECT_EQ(line_settings_of(t), wanted);
}

INSTANTIATE_TEST_SUITE_P(AllFrames, TermiosFrame,
                         ::testing::Combine(::testing::ValuesIn(kSpeedCases),
                                            ::testing::Values('N', 'O', 'E'),
                                            ::testing::Values(7, 8), ::testing::Values(1, 2)));

// The meter's own format from a cooked terminal: 8N1, every kind of flow control off.
TEST(TermiosRaw, ClearsEveryProcessingAndFlowControlBit) {
  const auto edited = with_line_settings(cooked_terminal(), LineSettings{2400, 'N', 8, 1});
  ASSERT_TRUE(edited.has_value());
  const termios& t = *edited;
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY | ICRNL | ISTRIP | BRKINT), tcflag_t{0});
  EXPECT_EQ(t.c_oflag & OPOST, tcflag_t{0});
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), tcflag_t{0});
  EXPECT_EQ(t.c_cflag & (CRTSCTS | PARENB | CSTOPB), tcflag_t{0});
  EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), tcflag_t{CLOCAL | CREAD});
  EXPECT_EQ(t.c_cc[VMIN], 1);
  EXPECT_EQ(t.c_cc[VTIME], 0);
  EXPECT_NE(t.c_cflag & HUPCL, tcflag_t{0});  // what is not the line's concern stays as found
  EXPECT_FALSE(is_raw_without_flow_control(cooked_terminal()));
}

// Mark and space parity use the stick-parity bit and read back as such.
TEST(TermiosRaw, ExpressesMarkAndSpaceParity) {
  for (const char parity : {'M', 'S'}) {
    const LineSettings wanted{9600, parity, 8, 1};
    const auto edited = with_line_settings(termios{}, wanted);
    ASSERT_TRUE(edited.has_value()) << parity;
    EXPECT_NE(edited->c_cflag & CMSPAR, tcflag_t{0}) << parity;
    EXPECT_EQ(line_settings_of(*edited), wanted);
  }
}

// Settings termios has no way to say are refused as a whole.
TEST(TermiosRaw, RefusesSettingsItCannotExpress) {
  const LineSettings refused[] = {
      {1000, 'N', 8, 1},  // no speed constant
      {0, 'N', 8, 1},     // never programmed
      {9600, 'X', 8, 1}, {9600, 'N', 4, 1}, {9600, 'N', 9, 1}, {9600, 'N', 8, 0}, {9600, 'N', 8, 3},
  };
  for (const auto& s : refused) {
    EXPECT_FALSE(with_line_settings(termios{}, s).has_value()) << describe(s);
  }
}

// Speed constants and rates convert both ways; unknown ones give nothing.
TEST(TermiosSpeed, ConvertsBothWays) {
  for (const auto& c : kSpeedCases) {
    EXPECT_EQ(speed_constant(c.baud), c.constant);
    EXPECT_EQ(baud_of(c.constant), c.baud);
  }
  EXPECT_EQ(speed_constant(110), B110);
  EXPECT_EQ(speed_constant(14400), std::nullopt);
  EXPECT_EQ(baud_of(B0), 0);
}

}  // namespace
}  // namespace km475::termios_edit
