// The host serial line's tty calls through a seam that records them and makes them fail: DTR and
// RTS driven from the UART's modem control register and put back as found, a device without
// modem lines, calls interrupted by a signal retried, and failures kept with their error.
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "pc/pseudo_terminal.h"
#include "pc/software_pc.h"
#include "pc/tty_calls.h"
#include "pc/tty_line.h"
#include "serial/registers.h"
#include "serial/serial_driver.h"
#include "testing/trace_file.h"

namespace km475 {
namespace {

constexpr LineSettings kMeterLine{2400, 'N', 8, 1};

std::string lines_text(int lines) {
  std::string text;
  if ((lines & TIOCM_DTR) != 0) text += " DTR";
  if ((lines & TIOCM_RTS) != 0) text += " RTS";
  return text;
}

// The system's calls on the pseudo-terminal, except that the device has modem lines (starting
// as found_lines), every modem-line call is recorded, and a call fails with the next errno of
// its queue in failures (0: it runs).
class RecordingTtyCalls final : public TtyCalls {
 public:
  int set_attributes(int fd, const termios& value) override {
    return fails("set") ? -1 : TtyCalls::system().set_attributes(fd, value);
  }
  int get_attributes(int fd, termios& value) override {
    return fails("get") ? -1 : TtyCalls::system().get_attributes(fd, value);
  }
  int drain(int fd) override { return fails("drain") ? -1 : TtyCalls::system().drain(fd); }
  int get_modem_lines(int /*fd*/, int& lines) override {
    if (fails("lines")) return -1;
    lines = found_lines;
    return 0;
  }
  int raise_modem_lines(int /*fd*/, int lines) override {
    if (fails("raise")) return -1;
    calls.push_back("raise" + lines_text(lines));
    return 0;
  }
  int lower_modem_lines(int /*fd*/, int lines) override {
    if (fails("lower")) return -1;
    calls.push_back("lower" + lines_text(lines));
    return 0;
  }

  int found_lines = TIOCM_DTR;
  std::map<std::string, std::deque<int>> failures;
  std::map<std::string, int> counts;
  std::vector<std::string> calls;

 private:
  bool fails(const std::string& name) {
    ++counts[name];
    auto& queue = failures[name];
    if (queue.empty()) return false;
    const int error = queue.front();
    queue.pop_front();
    errno = error;
    return error != 0;
  }
};

class TtyLineCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    auto pair = PseudoTerminal::open();
    ASSERT_TRUE(pair.has_value());
    pty_.emplace(std::move(*pair));
  }
  std::string path() const { return pty_->slave_path(); }

  std::optional<PseudoTerminal> pty_;
  RecordingTtyCalls calls_;
};

using Calls = std::vector<std::string>;

// DTR and RTS follow the modem control register while the device is open, and go back to what
// was found (DTR on, RTS off) on release.
TEST_F(TtyLineCalls, DrivesDtrAndRtsFromTheModemControlRegister) {
  TtyLine line(path(), "COM1", nullptr, calls_);
  line.configure(kMeterLine);
  EXPECT_EQ(calls_.calls, Calls{});  // nothing was asked yet
  line.modem_control(uart::kMcrDtr | uart::kMcrRts | uart::kMcrOut2);
  line.modem_control(0);
  line.modem_control(uart::kMcrRts);
  line.release();
  EXPECT_EQ(calls_.calls, (Calls{"raise DTR RTS", "lower DTR RTS", "raise RTS", "lower DTR",
                                 "raise DTR", "lower RTS"}));
  EXPECT_EQ(line.restore_problem(), "");
}

// Probing leaves the lines alone; lines set while the device was closed are driven as soon as it
// opens.
TEST_F(TtyLineCalls, DrivesTheLinesSetBeforeTheDeviceOpened) {
  TtyLine line(path(), "COM1", nullptr, calls_);
  ASSERT_TRUE(line.probe());
  line.modem_control(uart::kMcrDtr | uart::kMcrRts | uart::kMcrOut2);
  EXPECT_EQ(calls_.calls, Calls{});
  line.configure(kMeterLine);
  EXPECT_EQ(calls_.calls, Calls{"raise DTR RTS"});
}

// The serial driver's INSTALLBUF raises DTR and RTS on the device, CLOSEBUF lowers them.
TEST_F(TtyLineCalls, InstallAndCloseOfTheReceiveBufferReachTheDevice) {
  TtyLine line(path(), "COM1", nullptr, calls_);
  SoftwarePc pc;
  pc.attach_line(0, &line);
  {
    SerialDriver driver(pc);
    ASSERT_TRUE(driver.SETUPCOM(1, 2400, "N", 8, 1));
    driver.INSTALLBUF();
    EXPECT_EQ(calls_.calls, Calls{"raise DTR RTS"});
    driver.CLOSEBUF();
    EXPECT_EQ(calls_.calls, (Calls{"raise DTR RTS", "lower DTR RTS"}));
  }
  pc.attach_line(0, nullptr);
}

// A device without modem lines (a pseudo-terminal, with the system's own calls) is used without
// them: no note, and bytes still go out.
TEST_F(TtyLineCalls, ADeviceWithoutModemLinesIsFine) {
  const testing::TraceFile traced("km475-lines-trace-");
  {
    const auto trace = traced.trace();
    TtyLine line(path(), "COM1", trace.get());
    line.configure(kMeterLine);
    line.modem_control(uart::kMcrDtr | uart::kMcrRts | uart::kMcrOut2);
    EXPECT_TRUE(line.transmit('x'));
    EXPECT_TRUE(line.is_open());
    EXPECT_EQ(pty_->read(1, std::chrono::milliseconds(1000)), "x");
    line.release();
    EXPECT_EQ(line.restore_problem(), "");
  }
  const std::string text = traced.text();
  EXPECT_EQ(text.find("modem lines"), std::string::npos) << text;
}

struct FailureCase {
  const char* name;
  const char* call;
  std::deque<int> errors;  // the errno of each call in turn (0: it runs)
  bool open_after_configure;
  const char* problem;          // after the path; empty: none
  const char* restore_problem;  // after the path; empty: none
};

class TtyLineFailure : public TtyLineCalls, public ::testing::WithParamInterface<FailureCase> {};

// Calls a signal interrupts are made again; a failure ends where it should and keeps its error.
TEST_P(TtyLineFailure, RetriesInterruptedCallsAndKeepsTheError) {
  const FailureCase& c = GetParam();
  calls_.failures[c.call] = c.errors;
  TtyLine line(path(), "COM1", nullptr, calls_);
  line.configure(kMeterLine);
  EXPECT_EQ(line.is_open(), c.open_after_configure);
  line.modem_control(uart::kMcrDtr | uart::kMcrRts | uart::kMcrOut2);
  line.release();
  const auto expected = [this](std::string_view tail) {
    return tail.empty() ? std::string() : path() + std::string(tail);
  };
  EXPECT_EQ(line.problem(), expected(c.problem));
  EXPECT_EQ(line.restore_problem(), expected(c.restore_problem));
  EXPECT_TRUE(calls_.failures[c.call].empty()) << "not every failure was met";
}

INSTANTIATE_TEST_SUITE_P(
    Calls, TtyLineFailure,
    ::testing::Values(FailureCase{"ApplyInterrupted", "set", {EINTR, EINTR}, true, "", ""},
                      FailureCase{"ReadBackInterrupted", "get", {0, EINTR}, true, "", ""},
                      FailureCase{"DrainInterrupted", "drain", {EINTR}, true, "", ""},
                      FailureCase{"DrainFailed", "drain", {EIO}, true, "", ""},  // noted only
                      FailureCase{"RestoreInterrupted", "set", {0, EINTR}, true, "", ""},
                      FailureCase{"ApplyRefused",
                                  "set",
                                  {EINVAL},
                                  false,
                                  ": its settings cannot be applied: Invalid argument",
                                  ""},
                      FailureCase{"ApplyOnAVanishedDevice",
                                  "set",
                                  {EIO},
                                  false,
                                  ": the device went away (Input/output error)",
                                  ""},
                      FailureCase{"RestoreFailed",
                                  "set",
                                  {0, EIO},
                                  true,
                                  "",
                                  ": its settings could not be put back: Input/output error"},
                      FailureCase{
                          "LinesNotPutBack",
                          "raise",
                          {0, EPERM},
                          true,
                          "",
                          ": its modem lines could not be put back: Operation not permitted"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace km475
