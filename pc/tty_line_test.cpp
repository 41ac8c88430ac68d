// The host serial line on its own, against a pseudo-terminal: opening at the first programming,
// the termios restored on release, exclusive use, silent lines and their reasons, bytes both
// ways, a device that goes away, a device that takes nothing, and the trace it keeps.
#include "pc/tty_line.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

#include "pc/pseudo_terminal.h"
#include "pc/termios_settings.h"
#include "testing/trace_file.h"

namespace km475 {
namespace {

constexpr LineSettings kMeterLine{2400, 'N', 8, 1};

bool same_termios(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && cfgetospeed(&a) == cfgetospeed(&b) &&
         cfgetispeed(&a) == cfgetispeed(&b) && a.c_cc[VMIN] == b.c_cc[VMIN] &&
         a.c_cc[VTIME] == b.c_cc[VTIME];
}

// What the line hands over after the device becomes readable (up to a second).
std::string read_from(TtyLine& line) {
  pollfd p{line.fd(), POLLIN, 0};
  if (::poll(&p, 1, 1000) <= 0) return {};
  std::uint8_t buffer[64];
  const std::size_t n = line.read_available(p.fd, p.revents, buffer);
  return {reinterpret_cast<const char*>(buffer), n};
}

class TtyLineOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    auto pair = PseudoTerminal::open();
    ASSERT_TRUE(pair.has_value());
    pty_.emplace(std::move(*pair));
  }
  std::optional<PseudoTerminal> pty_;
};

// Nothing is opened before the UART is programmed; the first programming opens and sets it.
TEST_F(TtyLineOnPty, OpensAtTheFirstProgrammingInRawMode) {
  TtyLine line(pty_->slave_path(), "COM1", nullptr);
  EXPECT_FALSE(line.is_open());
  EXPECT_EQ(line.fd(), -1);
  line.configure(kMeterLine);
  ASSERT_TRUE(line.is_open());
  const auto now = pty_->termios_now();
  ASSERT_TRUE(now.has_value());
  EXPECT_EQ(termios_edit::line_settings_of(*now), kMeterLine);
  EXPECT_TRUE(termios_edit::is_raw_without_flow_control(*now));
  EXPECT_EQ(line.problem(), "");
}

// Every later programming is applied again, and the read-back is what the device holds.
TEST_F(TtyLineOnPty, AppliesEveryLaterProgramming) {
  TtyLine line(pty_->slave_path(), "COM1", nullptr);
  line.configure(kMeterLine);
  const LineSettings later{9600, 'N', 8, 2};
  line.configure(later);
  const auto now = pty_->termios_now();
  const auto read_back = line.current_termios();
  ASSERT_TRUE(now.has_value());
  ASSERT_TRUE(read_back.has_value());
  EXPECT_EQ(termios_edit::line_settings_of(*now), later);
  EXPECT_TRUE(same_termios(*now, *read_back));
}

// Release puts back the termios the device had before the line opened it.
TEST_F(TtyLineOnPty, RestoresTheTermiosFoundOnRelease) {
  const auto before = pty_->termios_now();
  ASSERT_TRUE(before.has_value());
  ASSERT_FALSE(termios_edit::is_raw_without_flow_control(*before));  // a fresh pty is cooked
  TtyLine line(pty_->slave_path(), "COM1", nullptr);
  line.configure(LineSettings{19200, 'O', 7, 2});
  line.release();
  EXPECT_FALSE(line.is_open());
  const auto after = pty_->termios_now();
  ASSERT_TRUE(after.has_value());
  EXPECT_TRUE(same_termios(*before, *after));
}

// A device another line holds is refused as busy, and can be had once it is let go.
TEST_F(TtyLineOnPty, RefusesADeviceInUseAsBusy) {
  TtyLine first(pty_->slave_path(), "COM1", nullptr);
  TtyLine second(pty_->slave_path(), "COM2", nullptr);
  first.configure(kMeterLine);
  second.configure(kMeterLine);
  ASSERT_TRUE(first.is_open());
  EXPECT_FALSE(second.is_open());
  EXPECT_EQ(second.problem(), pty_->slave_path() + ": busy (another program is using it)");
  EXPECT_FALSE(second.probe());
  first.release();
  EXPECT_TRUE(second.probe());
  EXPECT_FALSE(second.is_open());  // probing lets it go again
  second.configure(kMeterLine);
  EXPECT_TRUE(second.is_open());
  EXPECT_EQ(second.problem(), "");
}

// Linux pseudo-terminals keep 8 data bits and no parity whatever is asked; the line reads
// back what the device took and notes the difference.
TEST_F(TtyLineOnPty, NotesAFrameTheDeviceDidNotTake) {
  const testing::TraceFile traced("km475-tty-trace-");
  {
    const auto trace = traced.trace();
    TtyLine line(pty_->slave_path(), "COM1", trace.get());
    line.configure(LineSettings{1200, 'E', 7, 1});
    const auto took = line.current_termios();
    ASSERT_TRUE(took.has_value());
    EXPECT_EQ(termios_edit::line_settings_of(*took), (LineSettings{1200, 'N', 8, 1}));
  }
  const std::string text = traced.text();
  EXPECT_NE(text.find(pty_->slave_path() + ": the device took 1200 8N1 when asked for 1200 7E1"),
            std::string::npos)
      << text;
}

// Bytes the UART shifts out reach the far end; bytes from the far end are handed over.
TEST_F(TtyLineOnPty, CarriesBytesBothWays) {
  TtyLine line(pty_->slave_path(), "COM1", nullptr);
  line.configure(kMeterLine);
  for (const char c : std::string_view("?S\n")) {
    EXPECT_TRUE(line.transmit(static_cast<std::uint8_t>(c)));
  }
  EXPECT_EQ(pty_->read(3, std::chrono::seconds(1)), "?S\n");
  ASSERT_TRUE(pty_->write(std::string_view("1.0V\r\n\x11\x13", 8)));
  EXPECT_EQ(read_from(line), std::string("1.0V\r\n\x11\x13", 8));  // nothing translated
}

// A read on a stale descriptor number hands nothing over and leaves the line alone.
TEST_F(TtyLineOnPty, IgnoresAStaleDescriptor) {
  TtyLine line(pty_->slave_path(), "COM1", nullptr);
  line.configure(kMeterLine);
  std::uint8_t buffer[8];
  EXPECT_EQ(line.read_available(line.fd() + 100, POLLHUP, buffer), 0U);
  EXPECT_TRUE(line.is_open());
}

// A hang-up ends the line quietly: released, the listener told, later bytes go nowhere.
TEST_F(TtyLineOnPty, EndsQuietlyWhenTheDeviceGoesAway) {
  TtyLine line(pty_->slave_path(), "COM1", nullptr);
  int changes = 0;
  line.set_descriptor_listener([&changes] { ++changes; });
  line.configure(kMeterLine);
  EXPECT_EQ(changes, 1);
  pty_->close_master();
  EXPECT_EQ(read_from(line), "");
  EXPECT_FALSE(line.is_open());
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(line.problem(), pty_->slave_path() + ": the device went away");
  EXPECT_TRUE(line.transmit('?'));  // a silent line now
  line.release();                   // nothing left to release
}

// A device that takes nothing costs at most a second per byte: the byte is dropped.
TEST_F(TtyLineOnPty, DropsAByteTheDeviceCannotTakeWithinASecond) {
  TtyLine line(pty_->slave_path(), "COM1", nullptr);
  line.configure(kMeterLine);
  // The far end never reads: fill the pty's buffers until the line gives up on a byte.
  int sent = 0;
  while (line.transmit('x') && sent < (1 << 22)) ++sent;
  EXPECT_LT(sent, 1 << 22);
  EXPECT_TRUE(line.is_open());  // stuck, not gone
}

// After a dropped byte the rest of its text goes at once: the trace notes one drop for the whole
// text, where each byte would otherwise wait its second and be noted again.
TEST_F(TtyLineOnPty, DropsTheRestOfATextAtOnceAfterADroppedByte) {
  const testing::TraceFile traced("km475-stall-trace-");
  {
    const auto trace = traced.trace();
    TtyLine line(pty_->slave_path(), "COM1", trace.get());
    line.configure(kMeterLine);
    int sent = 0;
    while (line.transmit('x') && sent < (1 << 22)) ++sent;  // until the first byte is dropped
    for (const char c : std::string_view("R0;?W;?S;\n")) {
      EXPECT_FALSE(line.transmit(static_cast<std::uint8_t>(c)));
    }
    EXPECT_TRUE(line.is_open());
    line.release();
  }
  std::istringstream in(traced.text());
  int drops = 0;
  for (std::string l; std::getline(in, l);) drops += l.find("was dropped") != std::string::npos;
  EXPECT_EQ(drops, 1);
}

struct SilentCase {
  const char* path;
  const char* reason;
};

class TtyLineSilent : public ::testing::TestWithParam<SilentCase> {};

// A device that cannot be used leaves a silent line that keeps its reason.
TEST_P(TtyLineSilent, KeepsTheReason) {
  const auto& c = GetParam();
  TtyLine line(c.path, "COM2", nullptr);
  line.configure(kMeterLine);
  EXPECT_FALSE(line.is_open());
  EXPECT_EQ(line.problem(), std::string(c.path) + c.reason);
  EXPECT_TRUE(line.transmit('?'));
  EXPECT_FALSE(line.probe());
}

INSTANTIATE_TEST_SUITE_P(Devices, TtyLineSilent,
                         ::testing::Values(SilentCase{"/dev/km475-no-such-tty", ": no such device"},
                                           SilentCase{"/dev/null", ": not a serial device"}));

// Every failure of open or lock has a reason that says what happened and what to do.
TEST(TtyLineReason, NamesEachFailure) {
  const struct {
    int error;
    const char* text;
  } cases[] = {
      {ENOENT, "/dev/ttyUSB0: no such device"},
      {ENXIO, "/dev/ttyUSB0: no such device"},
      {EACCES,
       "/dev/ttyUSB0: permission denied (add the user to the dialout group, then log in "
       "again)"},
      {EPERM,
       "/dev/ttyUSB0: permission denied (add the user to the dialout group, then log in "
       "again)"},
      {EBUSY, "/dev/ttyUSB0: busy (another program is using it)"},
      {EWOULDBLOCK, "/dev/ttyUSB0: busy (another program is using it)"},
      {ENOTTY, "/dev/ttyUSB0: not a serial device"},
      {EIO, "/dev/ttyUSB0: Input/output error"},
  };
  for (const auto& c : cases) EXPECT_EQ(open_failure_text("/dev/ttyUSB0", c.error), c.text);
}

// The trace shows the opening, the text sent, the chunk received and the release.
TEST_F(TtyLineOnPty, TracesWhatHappensOnTheLine) {
  const testing::TraceFile traced("km475-tty-trace-");
  {
    const auto trace = traced.trace();
    TtyLine line(pty_->slave_path(), "COM1", trace.get());
    line.configure(kMeterLine);
    for (const char c : std::string_view("?W\n")) line.transmit(static_cast<std::uint8_t>(c));
    ASSERT_TRUE(pty_->write("12.5 WT\n"));
    EXPECT_EQ(read_from(line), "12.5 WT\n");
    line.release();
  }
  std::istringstream in(traced.text());
  std::vector<std::string> tails;
  for (std::string l; std::getline(in, l);) tails.push_back(l.substr(24));  // after the time
  const std::string path = pty_->slave_path();
  EXPECT_EQ(tails, (std::vector<std::string>{"COM1 " + path + ": opened at 2400 8N1",
                                             R"(COM1 sent "?W\n")", R"(COM1 received "12.5 WT\n")",
                                             "COM1 " + path + ": released"}));
}

}  // namespace
}  // namespace km475
