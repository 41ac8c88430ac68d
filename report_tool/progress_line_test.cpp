/*
 * Checks the exact bytes the progress line writes, with a temporary file in place of the terminal
 * and a clock that moves only when a test changes now_.
 */
#include "report_tool/progress_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace km475::report_tool {
namespace {

using namespace std::chrono_literals;

// What the progress line wrote into a temporary file.
class ProgressLineTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(file_, nullptr); }
  void TearDown() override { std::fclose(file_); }
  std::string written() {
    std::string text;
    char buffer[4096];
    // pread leaves the file position alone, so the line's next write still goes to the end.
    const ssize_t n = ::pread(fileno(file_), buffer, sizeof buffer, 0);
    if (n > 0) text.assign(buffer, static_cast<std::size_t>(n));
    return text;
  }
  // Calls update as often as it needs to look at the clock once.
  static void looked(ProgressLine& line, std::uint64_t done) {
    // Must match kCallsPerLook in ProgressLine; fewer calls would never reach the clock.
    for (int i = 0; i < 4096; ++i) line.update(done);
  }

  std::FILE* file_ = std::tmpfile();
  std::chrono::steady_clock::time_point now_{};
  ProgressLine::Now clock_ = [this] { return now_; };
};

TEST_F(ProgressLineTest, ShownAfterASecondAndClearedAtTheEnd) {
  {
    ProgressLine line(fileno(file_), "big.txt", 1000, clock_);
    line.set_terminal(true);
    now_ += 900ms;
    looked(line, 100);
    EXPECT_EQ(written(), "");
    now_ += 200ms;
    looked(line, 420);
    looked(line, 421);  // the same percent is not written again
    looked(line, 1000);
  }
  // The 28 spaces are the width of "km475-report: big.txt: 100 %", the last text shown; the line's
  // destructor writes them at the end of the inner block.
  EXPECT_EQ(written(), "\rkm475-report: big.txt: 42 %\rkm475-report: big.txt: 100 %\r" +
                           std::string(28, ' ') + "\r");
}

TEST_F(ProgressLineTest, NothingOffATerminalOrWithoutASize) {
  {
    // set_terminal is not called here, so the temporary file itself counts as no terminal.
    ProgressLine not_a_terminal(fileno(file_), "a", 1000, clock_);
    ProgressLine pipe(fileno(file_), "b", 0, clock_);
    pipe.set_terminal(true);
    now_ += 5s;
    looked(not_a_terminal, 500);
    looked(pipe, 500);
  }
  EXPECT_EQ(written(), "");
}

}  // namespace
}  // namespace km475::report_tool
