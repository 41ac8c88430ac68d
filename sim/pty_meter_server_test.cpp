// The meter on a pseudo-terminal in real time: it answers a program that sets the device to
// its speed, stays silent at another speed, survives the program closing and reopening the
// device, reports each line heard with its speed, and takes the device away when stopped.
#include "sim/pty_meter_server.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "pc/termios_settings.h"
#include "pc/unique_fd.h"

namespace km475::sim {
namespace {

using std::chrono::milliseconds;

// Long enough for an answer at 2400 baud on a loaded machine; only silence waits it out.
constexpr milliseconds kAnswerLimit{3000};
constexpr milliseconds kSilenceWait{400};

// The program's side: the device opened and set as the program sets a serial port.
UniqueFd open_device(const std::string& path, const LineSettings& settings) {
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return fd;
  termios current{};
  ::tcgetattr(fd.get(), &current);
  const auto wanted = termios_edit::with_line_settings(current, settings);
  if (!wanted || ::tcsetattr(fd.get(), TCSANOW, &*wanted) != 0) fd.reset();
  return fd;
}

void send(const UniqueFd& fd, std::string_view text) {
  ASSERT_EQ(::write(fd.get(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// What arrives until a line feed has come `lines` times or the limit has passed.
std::string read_lines(const UniqueFd& fd, int lines, milliseconds limit) {
  std::string got;
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::count(got.begin(), got.end(), '\n') < lines) {
    const auto left =
        std::chrono::duration_cast<milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd.get(), POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[256];
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

class PtyMeterServerTest : public ::testing::Test {
 protected:
  PtyMeterServerTest()
      : server_(options(), [this](const HeardLine& h) {
          const std::lock_guard lock(mutex_);
          heard_.push_back(h);
        }) {}

  static MeterOptions options() {
    MeterOptions o;
    o.model = MeterModel::kKM483;
    o.baud = 2400;
    return o;
  }
  std::vector<HeardLine> heard() {
    const std::lock_guard lock(mutex_);
    return heard_;
  }

  std::mutex mutex_;
  std::vector<HeardLine> heard_;
  PtyMeterServer server_;
};

// At the meter's speed a query gets its reply line through the device.
TEST_F(PtyMeterServerTest, AnswersAtItsSpeed) {
  ASSERT_TRUE(server_.start()) << server_.error();
  const auto device = open_device(server_.slave_path(), {2400, 'N', 8, 1});
  ASSERT_TRUE(device.valid());
  send(device, "?S;?W\n");
  const std::string reply = read_lines(device, 2, kAnswerLimit);
  EXPECT_EQ(reply.find("Hz"), 26u) << reply;
  EXPECT_NE(reply.find("WT\n"), std::string::npos) << reply;
}

// At another speed the meter hears the line (and reports it) but never answers.
TEST_F(PtyMeterServerTest, StaysSilentAtAnotherSpeedAndReportsTheLine) {
  ASSERT_TRUE(server_.start()) << server_.error();
  const auto device = open_device(server_.slave_path(), {1200, 'N', 8, 1});
  ASSERT_TRUE(device.valid());
  send(device, "?S\n");
  EXPECT_EQ(read_lines(device, 1, kSilenceWait), "");
  const auto lines = heard();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "?S");
  EXPECT_EQ(lines[0].line, (LineSettings{1200, 'N', 8, 1}));
  EXPECT_FALSE(lines[0].understood);
}

// The program may close the device and open it again; the meter still answers.
TEST_F(PtyMeterServerTest, AnswersAfterTheDeviceIsReopened) {
  ASSERT_TRUE(server_.start()) << server_.error();
  {
    const auto first = open_device(server_.slave_path(), {2400, 'N', 8, 1});
    ASSERT_TRUE(first.valid());
    send(first, "?P\n");
    EXPECT_NE(read_lines(first, 1, kAnswerLimit).find("PF\n"), std::string::npos);
  }
  const auto again = open_device(server_.slave_path(), {2400, 'N', 8, 1});
  ASSERT_TRUE(again.valid());
  send(again, "?VA\n");
  EXPECT_NE(read_lines(again, 1, kAnswerLimit).find("VA\n"), std::string::npos);
}

// Before the program sets it, the device is raw at the meter's speed: nothing is echoed.
TEST_F(PtyMeterServerTest, StartsRawAtTheMetersSpeed) {
  ASSERT_TRUE(server_.start()) << server_.error();
  UniqueFd device(::open(server_.slave_path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
  ASSERT_TRUE(device.valid());
  termios now{};
  ASSERT_EQ(::tcgetattr(device.get(), &now), 0);
  EXPECT_TRUE(termios_edit::is_raw_without_flow_control(now));
  EXPECT_EQ(termios_edit::line_settings_of(now), (LineSettings{2400, 'N', 8, 1}));
}

// Stopping ends the thread and the device goes away.
TEST_F(PtyMeterServerTest, StopTakesTheDeviceAway) {
  ASSERT_TRUE(server_.start()) << server_.error();
  const std::string path = server_.slave_path();
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  server_.stop();
  EXPECT_FALSE(server_.running());
  EXPECT_NE(::stat(path.c_str(), &st), 0);
  server_.stop();  // a second stop does nothing
}

}  // namespace
}  // namespace km475::sim
