// The software PC wired to host devices: which ports get a line and their names, the device
// found untouched until the first programming, and the way out in order (delivery stopped,
// the device's termios put back), once only.
#include "pc/host_pc.h"

#include <gtest/gtest.h>

#include <optional>

#include "pc/pseudo_terminal.h"
#include "pc/tty_line.h"
#include "serial/serial_driver.h"

namespace km475 {
namespace {

class HostPcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto& pty : ptys_) {
      pty = PseudoTerminal::open();
      ASSERT_TRUE(pty.has_value());
    }
  }

  std::optional<PseudoTerminal> ptys_[2];
};

// Each device given becomes its port's line, named COM1 or COM2; a port without one has none.
TEST_F(HostPcTest, GivesEachNamedDeviceItsPortsLine) {
  HostPc both({ptys_[0]->slave_path(), ptys_[1]->slave_path()}, nullptr);
  ASSERT_NE(both.line(0), nullptr);
  ASSERT_NE(both.line(1), nullptr);
  EXPECT_EQ(both.line(0)->path(), ptys_[0]->slave_path());
  EXPECT_EQ(both.line(0)->port(), "COM1");
  EXPECT_EQ(both.line(1)->path(), ptys_[1]->slave_path());
  EXPECT_EQ(both.line(1)->port(), "COM2");

  HostPc second_only({std::nullopt, ptys_[1]->slave_path()}, nullptr);
  EXPECT_EQ(second_only.line(0), nullptr);
  ASSERT_NE(second_only.line(1), nullptr);
  EXPECT_EQ(second_only.line(1)->port(), "COM2");
}

// Building and starting opens no device: only the first programming does.
TEST_F(HostPcTest, OpensNoDeviceBeforeTheFirstProgramming) {
  HostPc host({ptys_[0]->slave_path(), ptys_[1]->slave_path()}, nullptr);
  ASSERT_TRUE(host.start());
  EXPECT_FALSE(host.line(0)->is_open());
  EXPECT_FALSE(host.line(1)->is_open());
  SerialDriver driver(host.pc());
  ASSERT_TRUE(driver.SETUPCOM(2, 9600, "N", 8, 1));
  EXPECT_FALSE(host.line(0)->is_open());
  EXPECT_TRUE(host.line(1)->is_open()) << host.line(1)->problem();
}

// shut_down() stops the delivery thread and puts the device's termios back; a second call and
// a later start() do nothing.
TEST_F(HostPcTest, ShutDownStopsDeliveryThenPutsTheDeviceBack) {
  const auto found = ptys_[0]->termios_now();
  ASSERT_TRUE(found.has_value());
  HostPc host({ptys_[0]->slave_path(), std::nullopt}, nullptr);
  ASSERT_TRUE(host.start());
  {
    SerialDriver driver(host.pc());
    ASSERT_TRUE(driver.SETUPCOM(1, 1200, "N", 8, 1));
    driver.INSTALLBUF();
    ASSERT_TRUE(host.line(0)->is_open()) << host.line(0)->problem();
  }
  const auto programmed = ptys_[0]->termios_now();
  ASSERT_TRUE(programmed.has_value());
  ASSERT_NE(programmed->c_cflag, found->c_cflag);

  host.shut_down();
  EXPECT_EQ(host.delivery_thread_id(), 0);
  EXPECT_FALSE(host.line(0)->is_open());
  const auto after = ptys_[0]->termios_now();
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(after->c_cflag, found->c_cflag);
  EXPECT_EQ(after->c_lflag, found->c_lflag);

  host.shut_down();
  EXPECT_FALSE(host.start());
  EXPECT_EQ(host.delivery_thread_id(), 0);
}

}  // namespace
}  // namespace km475
