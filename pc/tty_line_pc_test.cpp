// The host serial line in the program's wiring: a pseudo-terminal as the device, the
// interrupt-delivery thread, the software PC and the serial driver. Bytes both ways, the
// device's termios after SETUPCOM, the termios restored on release, a second program refused,
// and the far end vanishing mid-transfer and coming back.
//
// A pseudo-terminal cannot be opened again once its master is closed, so the device is reached
// through a symbolic link, as udev names a USB adapter; "coming back" re-points the link at a
// new pseudo-terminal, as a re-plugged adapter reappears under its name.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "pc/host_pc.h"
#include "pc/pseudo_terminal.h"
#include "pc/termios_settings.h"
#include "pc/tty_line.h"
#include "serial/serial_driver.h"
#include "testing/temporary_directory.h"

namespace km475 {
namespace {

using std::chrono::seconds;

// Waits (up to five seconds) for condition, which another thread makes true.
bool eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The program's serial wiring on port 1, with the device behind a link to a pseudo-terminal.
class DeliveryOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    link_ = dir_ / "ttyMETER";
    ASSERT_NO_FATAL_FAILURE(plug_in_new_device());
    host_ = std::make_unique<HostPc>(HostPc::Devices{link_.string(), std::nullopt}, nullptr);
    line_ = host_->line(0);
    driver_ = std::make_unique<SerialDriver>(host_->pc());
    ASSERT_TRUE(host_->start());
  }
  void TearDown() override {
    driver_.reset();
    host_.reset();
  }

  // A new pseudo-terminal answers to the device's name.
  void plug_in_new_device() {
    auto pair = PseudoTerminal::open();
    ASSERT_TRUE(pair.has_value());
    pty_.emplace(std::move(*pair));
    const auto staged = dir_ / "staged";
    std::filesystem::create_symlink(pty_->slave_path(), staged);
    std::filesystem::rename(staged, link_);
  }

  // The device set up as the program does it.
  void set_up_port(int rate) {
    ASSERT_TRUE(driver_->SETUPCOM(1, rate, "N", 8, 1));
    driver_->INSTALLBUF();
    ASSERT_TRUE(line_->is_open()) << line_->problem();
  }

  // Sends text and checks that the far end receives exactly it.
  void expect_sent(std::string_view text) {
    driver_->COMSENDSTR(text);
    EXPECT_EQ(pty_->read(text.size(), seconds(2)), text);
  }

  // The far end sends text after a FLUSHBUF; the ring ends up holding exactly it.
  void expect_received(std::string_view text) {
    driver_->FLUSHBUF();
    ASSERT_TRUE(pty_->write(text));
    EXPECT_TRUE(eventually([&] { return driver_->COMRECSTR(false) == text; }))
        << driver_->COMRECSTR(false);
  }

  testing::TemporaryDirectory temporary_{"km475-delivery-"};
  const std::filesystem::path dir_ = temporary_.path();
  std::filesystem::path link_;
  std::optional<PseudoTerminal> pty_;
  std::unique_ptr<HostPc> host_;
  TtyLine* line_ = nullptr;
  std::unique_ptr<SerialDriver> driver_;
};

// A command goes out whole; a reply comes in as one interrupt per byte.
TEST_F(DeliveryOnPty, CarriesBytesBothWaysOneInterruptPerByte) {
  set_up_port(2400);
  expect_sent("?S;?W\n");
  const int before = host_->pc().end_of_interrupts();
  const std::string reply("110.0V 2.345A 0.950PF\n\x00\x11\x13", 25);
  expect_received(reply);
  EXPECT_EQ(host_->pc().end_of_interrupts() - before, static_cast<int>(reply.size()));
}

struct SetupCase {
  int rate;
  const char* parity;
  int data_bits;
  int stop_bits;
  speed_t speed;
};

class DeliverySetup : public DeliveryOnPty, public ::testing::WithParamInterface<SetupCase> {};

// After SETUPCOM the device holds the speed and stop bits in raw mode, and the line was asked
// for the parity and word length (Linux pseudo-terminals always keep 8 bits, no parity).
TEST_P(DeliverySetup, GivesTheDeviceTheUartsSettings) {
  const auto& c = GetParam();
  ASSERT_TRUE(driver_->SETUPCOM(1, c.rate, c.parity, c.data_bits, c.stop_bits));
  ASSERT_TRUE(line_->is_open()) << line_->problem();
  const auto now = pty_->termios_now();
  ASSERT_TRUE(now.has_value());
  EXPECT_EQ(cfgetospeed(&*now), c.speed);
  EXPECT_EQ(cfgetispeed(&*now), c.speed);
  EXPECT_EQ((now->c_cflag & CSTOPB) != 0, c.stop_bits == 2);
  EXPECT_TRUE(termios_edit::is_raw_without_flow_control(*now));
  const auto asked = line_->settings();
  ASSERT_TRUE(asked.has_value());
  EXPECT_EQ(*asked, (LineSettings{c.rate, c.parity[0], c.data_bits, c.stop_bits}));
}

INSTANTIATE_TEST_SUITE_P(
    Rates, DeliverySetup,
    ::testing::Values(SetupCase{1200, "N", 8, 1, B1200}, SetupCase{2400, "N", 8, 1, B2400},
                      SetupCase{9600, "N", 8, 1, B9600}, SetupCase{19200, "N", 8, 1, B19200},
                      SetupCase{9600, "O", 8, 1, B9600}, SetupCase{2400, "E", 8, 1, B2400},
                      SetupCase{1200, "N", 7, 1, B1200}, SetupCase{9600, "N", 8, 2, B9600},
                      SetupCase{19200, "E", 7, 2, B19200}),
    [](const ::testing::TestParamInfo<SetupCase>& param_info) {
      const auto& c = param_info.param;
      return "At" + std::to_string(c.rate) + "Baud" + c.parity + std::to_string(c.data_bits) +
             std::to_string(c.stop_bits);
    });

// Releasing the line puts the device's termios back as it was found.
TEST_F(DeliveryOnPty, RestoresTheDevicesTermiosOnRelease) {
  const auto before = pty_->termios_now();
  ASSERT_TRUE(before.has_value());
  set_up_port(9600);
  line_->release();
  const auto after = pty_->termios_now();
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(after->c_cflag, before->c_cflag);
  EXPECT_EQ(after->c_iflag, before->c_iflag);
  EXPECT_EQ(after->c_lflag, before->c_lflag);
  EXPECT_EQ(after->c_oflag, before->c_oflag);
}

// A second program's line on the same device stays silent and says the device is busy.
TEST_F(DeliveryOnPty, RefusesASecondProgramAsBusy) {
  set_up_port(2400);
  HostPc other_host({link_.string(), std::nullopt}, nullptr);
  SerialDriver other_driver(other_host.pc());
  EXPECT_TRUE(other_driver.SETUPCOM(1, 2400, "N", 8, 1));
  EXPECT_FALSE(other_host.line(0)->is_open());
  EXPECT_EQ(other_host.line(0)->problem(), link_.string() + ": busy (another program is using it)");
  expect_sent("?S\n");  // the first line is untouched
}

// The far end vanishing mid-reply crashes nothing: the line ends, what came stays in the ring,
// sending goes nowhere; the next programming opens the device again once it is back.
TEST_F(DeliveryOnPty, SurvivesTheDeviceVanishingAndComesBack) {
  set_up_port(2400);
  expect_received("110.0V 2.3");
  pty_->close_master();
  ASSERT_TRUE(eventually([&] { return !line_->is_open(); }));
  EXPECT_EQ(line_->problem(), link_.string() + ": the device went away");
  driver_->COMSENDSTR("?S\n");  // returns at once on the silent line
  EXPECT_EQ(driver_->COMRECSTR(false), "110.0V 2.3");

  ASSERT_NO_FATAL_FAILURE(plug_in_new_device());
  set_up_port(2400);
  EXPECT_EQ(line_->problem(), "");
  expect_sent("?S\n");
  expect_received("110.0V 2.345A 0.950PF\n");
}

}  // namespace
}  // namespace km475
