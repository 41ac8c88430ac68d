// The km475-meter log line: time, line settings, the escaped bytes, and the mark of a line at
// a foreign speed; and lines appended to the file.
#include "sim/meter_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "testing/file_contents.h"

namespace km475::sim {
namespace {

// A line heard at the meter's speed: settings and escaped text, no mark.
TEST(MeterLogLine, ShowsSettingsAndEscapedText) {
  const HeardLine heard{1.0, {2400, 'N', 8, 1}, "R0;?W\r", true};
  const std::string line = meter_log_line(heard, std::chrono::system_clock::time_point{});
  EXPECT_EQ(line.substr(24), "2400 8N1 \"R0;?W\\r\"\n");
}

// A line at another speed is marked as such.
TEST(MeterLogLine, MarksAForeignSpeed) {
  const HeardLine heard{1.0, {1200, 'E', 7, 1}, "?S", false};
  const std::string line = meter_log_line(heard, std::chrono::system_clock::time_point{});
  EXPECT_EQ(line.substr(24), "1200 7E1 \"?S\" not at the meter's speed\n");
}

// Records are appended, one line each, after what the file held.
TEST(MeterLog, AppendsToTheFile) {
  const std::string path = ::testing::TempDir() + "meter_log_test.log";
  testing::write_file(path, "earlier\n");
  std::string problem;
  auto log = MeterLog::open(path, &problem);
  ASSERT_NE(log, nullptr) << problem;
  EXPECT_TRUE(log->record({1.0, {2400, 'N', 8, 1}, "?S", true}));
  EXPECT_TRUE(log->record({2.0, {2400, 'N', 8, 1}, "LOC;", true}));
  const std::string text = testing::file_contents(path);
  EXPECT_EQ(text.substr(0, 8), "earlier\n");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
  EXPECT_NE(text.find("\"LOC;\"\n"), std::string::npos);
  ::unlink(path.c_str());
}

// A log in a directory that does not exist is refused with a message naming it.
TEST(MeterLog, RefusesAnUnopenableFile) {
  std::string problem;
  EXPECT_EQ(MeterLog::open("/nonexistent-dir/x.log", &problem), nullptr);
  EXPECT_NE(problem.find("/nonexistent-dir/x.log"), std::string::npos);
}

}  // namespace
}  // namespace km475::sim
