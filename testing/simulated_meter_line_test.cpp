// The in-process meter line: the meter hears each byte with the settings the UART last gave,
// and its reply bytes arrive in virtual time at the moments the meter paced them.
#include "testing/simulated_meter_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace km475::testing {
namespace {

struct Arrival {
  double at;
  char byte;
};

class SimulatedMeterLineTest : public ::testing::Test {
 protected:
  SimulatedMeterLineTest()
      : meter_(sim::MeterOptions{}), line_(meter_, time_, [this](std::uint8_t b) {
          arrivals_.push_back({time_.monotonic(), static_cast<char>(b)});
        }) {}

  void send(std::string_view text) {
    for (const char c : text) EXPECT_TRUE(line_.transmit(static_cast<std::uint8_t>(c)));
  }
  std::string received() const {
    std::string out;
    for (const auto& a : arrivals_) out += a.byte;
    return out;
  }

  VirtualTime time_;
  sim::SimulatedMeter meter_;
  std::vector<Arrival> arrivals_;
  SimulatedMeterLine line_;
};

// Configured at the meter's speed, a query's reply arrives byte by byte, ten bit times apart.
TEST_F(SimulatedMeterLineTest, DeliversTheReplyAtItsMoments) {
  line_.configure({2400, 'N', 8, 1});
  time_.run_until(3.0);
  send("?W\n");
  time_.run_until(10.0);
  const std::string expected = meter_.answer_text("?W", 3.0);
  EXPECT_EQ(received(), expected);
  ASSERT_EQ(arrivals_.size(), expected.size());
  EXPECT_NEAR(arrivals_.front().at, 3.0 + 0.05 + 10.0 / 2400.0, 1e-9);
  EXPECT_NEAR(arrivals_.back().at - arrivals_.front().at,
              static_cast<double>(expected.size() - 1) * 10.0 / 2400.0, 1e-9);
}

// Before the UART is programmed, or at another speed, the meter stays silent.
TEST_F(SimulatedMeterLineTest, IsSilentUntilConfiguredAtTheMetersSpeed) {
  send("?S\n");
  line_.configure({9600, 'N', 8, 1});
  send("?S\n");
  time_.run_until(10.0);
  EXPECT_TRUE(arrivals_.empty());
  ASSERT_EQ(meter_.lines_heard().size(), 2u);
  EXPECT_EQ(meter_.lines_heard()[0].line.baud, 0);
  EXPECT_EQ(meter_.lines_heard()[1].line.baud, 9600);
}

}  // namespace
}  // namespace km475::testing
