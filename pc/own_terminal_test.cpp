// The program's own terminal is told apart from serial devices: the terminal it runs on, under
// any name, and /dev/tty are its own; another terminal, a non-terminal and a missing path are not.
#include "pc/own_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>

#include "pc/pseudo_terminal.h"
#include "pc/unique_fd.h"

namespace km475 {
namespace {

class OwnTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto own = PseudoTerminal::open();
    auto other = PseudoTerminal::open();
    ASSERT_TRUE(own && other);
    own_.emplace(std::move(*own));
    other_.emplace(std::move(*other));
    // The terminal the program runs on: its standard output is the own pair's slave.
    terminal_ = UniqueFd(::open(own_->slave_path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    ASSERT_TRUE(terminal_.valid());
    null_ = UniqueFd(::open("/dev/null", O_RDWR | O_CLOEXEC));
    ASSERT_TRUE(null_.valid());
  }
  bool own(const std::string& path) const {
    // Standard input redirected from /dev/null, output on the terminal.
    const std::array<int, 2> fds = {null_.get(), terminal_.get()};
    return is_own_terminal(path, fds);
  }

  std::optional<PseudoTerminal> own_;
  std::optional<PseudoTerminal> other_;
  UniqueFd terminal_;
  UniqueFd null_;
};

TEST_F(OwnTerminalTest, RefusesTheTerminalUnderEveryName) {
  EXPECT_TRUE(own(own_->slave_path()));
  EXPECT_TRUE(own("/proc/self/fd/" + std::to_string(terminal_.get())));
  EXPECT_TRUE(own("/dev/tty"));
}

TEST_F(OwnTerminalTest, AcceptsWhatIsNotTheTerminal) {
  EXPECT_FALSE(own(other_->slave_path()));
  EXPECT_FALSE(own("/dev/null"));  // a descriptor, but no terminal
  EXPECT_FALSE(own("/dev/km475-no-such-tty"));
  EXPECT_FALSE(own("/tmp"));
}

TEST(OwnTerminalText, NamesThePathAndWhatToDo) {
  EXPECT_EQ(own_terminal_text("/dev/pts/3"),
            "/dev/pts/3: is the terminal km475 runs on, not a serial device (name the device the "
            "meter is plugged into)");
}

}  // namespace
}  // namespace km475
