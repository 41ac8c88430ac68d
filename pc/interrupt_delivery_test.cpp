// The interrupt-delivery thread on its own, with pseudo-terminals as devices and a recording
// receiver: one call per byte in order, lines that open, reopen or hang up while it runs, and
// stopping.
#include "pc/interrupt_delivery.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "pc/pseudo_terminal.h"
#include "pc/tty_line.h"

namespace km475 {
namespace {

constexpr LineSettings kLine{9600, 'N', 8, 1};

// Waits (up to five seconds) for condition, which the delivery thread makes true.
bool eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Every call the delivery thread makes, in order.
class Recorder {
 public:
  struct Call {
    int port_index;
    std::uint8_t byte;
    friend bool operator==(const Call&, const Call&) = default;
  };
  InterruptDelivery::Receiver receiver() {
    return [this](int port_index, std::uint8_t byte) {
      std::lock_guard lock(mutex_);
      calls_.push_back(Call{port_index, byte});
    };
  }
  std::vector<Call> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  std::size_t size() const { return calls().size(); }

 private:
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
};

// One device on a pseudo-terminal with its line.
struct Device {
  static std::unique_ptr<Device> make(const char* port) {
    auto pty = PseudoTerminal::open();
    if (!pty) return nullptr;
    return std::make_unique<Device>(std::move(*pty), port);
  }
  Device(PseudoTerminal pair, const char* port)
      : pty(std::move(pair)), line(pty.slave_path(), port, nullptr) {}
  PseudoTerminal pty;
  TtyLine line;
};

std::vector<Recorder::Call> calls_for(int port_index, std::string_view bytes) {
  std::vector<Recorder::Call> calls;
  for (const char c : bytes) calls.push_back({port_index, static_cast<std::uint8_t>(c)});
  return calls;
}

// A recorder and a delivery thread that delivers to it, with devices made for the test.
class InterruptDeliveryTest : public ::testing::Test {
 protected:
  // A new device watched as port_index's line, opened first when opened is set; nullptr when no
  // pseudo-terminal can be had.
  Device* watched(int port_index, const char* port, bool opened) {
    auto device = Device::make(port);
    if (!device) return nullptr;
    if (opened) device->line.configure(kLine);
    delivery_.watch(port_index, device->line);
    devices_.push_back(std::move(device));
    return devices_.back().get();
  }

  Recorder recorder_;
  std::vector<std::unique_ptr<Device>> devices_;  // outlive the delivery that watches them
  InterruptDelivery delivery_{recorder_.receiver()};
};

// Each byte is one call with its port's index, in the order the bytes came.
TEST_F(InterruptDeliveryTest, DeliversEachByteInOrderAsOneCall) {
  Device* device = watched(1, "COM2", true);
  ASSERT_NE(device, nullptr);
  ASSERT_TRUE(delivery_.start());
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes += static_cast<char>(i * 7);
  ASSERT_TRUE(device->pty.write(bytes));
  ASSERT_TRUE(eventually([&] { return recorder_.size() >= bytes.size(); }));
  EXPECT_EQ(recorder_.calls(), calls_for(1, bytes));
}

// A line that opens after the thread started, or is released and opened again, is watched.
TEST_F(InterruptDeliveryTest, FollowsALineThatOpensAndReopens) {
  Device* device = watched(0, "COM1", false);
  ASSERT_NE(device, nullptr);
  ASSERT_TRUE(delivery_.start());
  device->line.configure(kLine);
  ASSERT_TRUE(device->pty.write("ab"));
  ASSERT_TRUE(eventually([&] { return recorder_.size() == 2; }));
  device->line.release();
  device->line.configure(kLine);
  ASSERT_TRUE(device->pty.write("cd"));
  ASSERT_TRUE(eventually([&] { return recorder_.size() == 4; }));
  EXPECT_EQ(recorder_.calls(), calls_for(0, "abcd"));
}

// A device that hangs up is let go, and the other line goes on being delivered.
TEST_F(InterruptDeliveryTest, LetsGoOfAHungUpLineAndServesTheOther) {
  Device* first = watched(0, "COM1", true);
  Device* second = watched(1, "COM2", true);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(delivery_.start());
  first->pty.close_master();
  ASSERT_TRUE(eventually([&] { return !first->line.is_open(); }));
  ASSERT_TRUE(second->pty.write("ok"));
  ASSERT_TRUE(eventually([&] { return recorder_.size() == 2; }));
  EXPECT_EQ(recorder_.calls(), calls_for(1, "ok"));
}

// stop() joins the thread, which can be started again and delivers what waited meanwhile.
TEST_F(InterruptDeliveryTest, StopsAndStartsAgain) {
  Device* device = watched(0, "COM1", true);
  ASSERT_NE(device, nullptr);
  ASSERT_TRUE(delivery_.start());
  EXPECT_TRUE(eventually([&] { return delivery_.thread_id() != 0; }));
  delivery_.stop();
  EXPECT_EQ(delivery_.thread_id(), 0);
  ASSERT_TRUE(device->pty.write("late"));
  EXPECT_EQ(recorder_.size(), 0U);
  ASSERT_TRUE(delivery_.start());
  ASSERT_TRUE(eventually([&] { return recorder_.size() == 4; }));
  EXPECT_EQ(recorder_.calls(), calls_for(0, "late"));
}

}  // namespace
}  // namespace km475
