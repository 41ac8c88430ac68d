// The serial trace: sent texts collected to their line feed or a pause, received chunks as they
// came, notes, escaping, timestamps and appending to an existing file.
#include "pc/trace.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <vector>

namespace km475 {
namespace {

using std::chrono::milliseconds;
using TimePoint = std::chrono::system_clock::time_point;

// A trace writing to a fresh file whose wall clock the test moves by hand.
class TraceFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/km475-trace-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    ::close(fd);
    path_ = name;
  }
  void TearDown() override { ::unlink(path_.c_str()); }

  std::unique_ptr<Trace> make_trace() {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    return std::make_unique<Trace>(UniqueFd(fd), [this] { return now_; });
  }

  std::vector<std::string> lines() const {
    std::ifstream in(path_);
    std::vector<std::string> result;
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
  }

  // What the trace writes for text at moment t on port COM1.
  static std::string expected(TimePoint t, const std::string& text) {
    return format_trace_time(t) + " COM1 " + text;
  }

  void send(std::string_view text, std::string_view port = "COM1") {
    for (const char c : text) trace_->sent(port, static_cast<std::uint8_t>(c));
  }

  std::string path_;
  TimePoint now_ = TimePoint{} + std::chrono::hours(24 * 19800);
  std::unique_ptr<Trace> trace_;
};

// A sent text becomes one line at its line feed, stamped with the moment of its first byte.
TEST_F(TraceFile, WritesSentTextAtItsLineFeed) {
  trace_ = make_trace();
  const TimePoint start = now_;
  send("?S;");
  EXPECT_TRUE(lines().empty());  // still collecting
  now_ += milliseconds(5);
  send("?W\n");
  EXPECT_EQ(lines(), std::vector<std::string>{expected(start, R"(sent "?S;?W\n")")});
}

// A pause between two sent bytes ends the text before them.
TEST_F(TraceFile, EndsSentTextAtAPause) {
  trace_ = make_trace();
  const TimePoint first = now_;
  send("R0");
  now_ += Trace::kPause;
  const TimePoint second = now_;
  send("LOC\n");
  EXPECT_EQ(lines(), (std::vector<std::string>{expected(first, R"(sent "R0")"),
                                               expected(second, R"(sent "LOC\n")")}));
}

// A received chunk ends the sent text first, and escapes what is not printable.
TEST_F(TraceFile, WritesReceivedChunksEscaped) {
  trace_ = make_trace();
  const TimePoint first = now_;
  send("?S");
  now_ += milliseconds(40);
  const std::uint8_t chunk[] = {'1', '1', '0', '.', '0', 'V', '\r', '\n', 0x00, 0xFF};
  trace_->received("COM1", chunk);
  EXPECT_EQ(lines(),
            (std::vector<std::string>{expected(first, R"(sent "?S")"),
                                      expected(now_, R"(received "110.0V\r\n\x00\xff")")}));
}

// A byte for another port ends the text of the first; destruction writes what is pending.
TEST_F(TraceFile, SeparatesPortsAndWritesPendingTextAtTheEnd) {
  trace_ = make_trace();
  send("?S", "COM1");
  send("?W", "COM2");
  trace_.reset();
  const auto written = lines();
  ASSERT_EQ(written.size(), 2U);
  EXPECT_EQ(written[0], format_trace_time(now_) + R"( COM1 sent "?S")");
  EXPECT_EQ(written[1], format_trace_time(now_) + R"( COM2 sent "?W")");
}

// Notes are written as given, after any pending sent text.
TEST_F(TraceFile, WritesNotesInOrder) {
  trace_ = make_trace();
  send("?");
  trace_->note("COM1", "/dev/ttyS0: busy");
  EXPECT_EQ(lines(), (std::vector<std::string>{expected(now_, R"(sent "?")"),
                                               expected(now_, "/dev/ttyS0: busy")}));
}

// Opening by path appends to what the file already holds.
TEST_F(TraceFile, OpensForAppending) {
  std::ofstream(path_) << "earlier run\n";
  std::string problem;
  auto trace = Trace::open(path_, &problem);
  ASSERT_NE(trace, nullptr) << problem;
  trace->note("COM2", "opened");
  trace.reset();
  const auto written = lines();
  ASSERT_EQ(written.size(), 2U);
  EXPECT_EQ(written[0], "earlier run");
  EXPECT_NE(written[1].find(" COM2 opened"), std::string::npos);
}

// A trace file that cannot be created gives no trace and a message naming it.
TEST(TraceOpen, ReportsAFileItCannotCreate) {
  std::string problem;
  const auto trace = Trace::open("/nonexistent-km475-dir/trace.txt", &problem);
  EXPECT_EQ(trace, nullptr);
  EXPECT_NE(problem.find("/nonexistent-km475-dir/trace.txt"), std::string::npos);
  EXPECT_NE(problem.find("No such file or directory"), std::string::npos);
}

// A trace on one end of a pipe, the other end kept for reading.
struct PipeTrace {
  PipeTrace() {
    int ends[2];
    EXPECT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
    reader = UniqueFd(ends[0]);
    trace = std::make_unique<Trace>(UniqueFd(ends[1]), [] { return TimePoint{}; });
  }
  std::size_t drain() const {
    char buffer[4096];
    std::size_t total = 0;
    for (ssize_t n; (n = ::read(reader.get(), buffer, sizeof buffer)) > 0;) {
      total += static_cast<std::size_t>(n);
    }
    return total;
  }
  UniqueFd reader;
  std::unique_ptr<Trace> trace;
};

// A pipe whose reader went away: the write fails (SIGPIPE ignored, as the program does) and
// the trace says why instead of ending the program.
TEST(TraceFailure, APipeWithoutReaderStopsTheTrace) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &previous), 0);
  PipeTrace t;
  t.trace->note("COM1", "opened");
  EXPECT_EQ(t.trace->failure(), "");
  t.reader.reset();
  t.trace->note("COM1", "released");
  EXPECT_EQ(t.trace->failure(), "tracing stopped: Broken pipe");
  ::sigaction(SIGPIPE, &previous, nullptr);
}

// After the first failed write the trace writes nothing more, even where it could again.
TEST(TraceFailure, StopsForGoodAtTheFirstFailedWrite) {
  PipeTrace t;
  const std::string long_note(1000, 'x');
  while (t.trace->failure().empty()) t.trace->note("COM1", long_note);  // until the pipe is full
  EXPECT_EQ(t.trace->failure(), std::string("tracing stopped: ") + std::strerror(EAGAIN));
  EXPECT_GT(t.drain(), 0U);
  t.trace->note("COM1", "after");
  t.trace->received("COM1", std::vector<std::uint8_t>{'1', '\n'});
  EXPECT_EQ(t.drain(), 0U);
}

// Escaping keeps printable ASCII and writes every other byte in a readable form.
TEST(TraceEscape, EscapesControlAndHighBytes) {
  const struct {
    std::string_view bytes;
    std::string_view escaped;
  } cases[] = {
      {"?S;?W", "?S;?W"},
      {"a\nb\rc\td", R"(a\nb\rc\td)"},
      {"\\\"", R"(\\\")"},
      {std::string_view("\x00\x11\x13\x7f\x80\xa4", 6), R"(\x00\x11\x13\x7f\x80\xa4)"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(escape_bytes(c.bytes), c.escaped);
}

// Timestamps are local time with milliseconds.
TEST(TraceTime, FormatsLocalTimeWithMilliseconds) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  // 2024-05-01 14:03:07.045 UTC
  const TimePoint t = TimePoint{} + std::chrono::seconds(1714572187) + milliseconds(45);
  EXPECT_EQ(format_trace_time(t), "2024-05-01 14:03:07.045");
  ::setenv("TZ", "TST-8", 1);  // eight hours east, no zone files needed
  ::tzset();
  EXPECT_EQ(format_trace_time(t), "2024-05-01 22:03:07.045");
}

}  // namespace
}  // namespace km475
