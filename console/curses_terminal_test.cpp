#include "console/curses_terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>

#include "console/big5.h"
#include "console/keys.h"
#include "core/texts.h"

namespace km475 {
namespace {

using std::chrono_literals::operator""ms;

// A pseudo-terminal whose master side collects everything the terminal writes.
class PseudoTerminal {
 public:
  PseudoTerminal(unsigned short rows, unsigned short cols) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    resize(rows, cols);
    reader_ = std::thread([this] { collect(); });
  }
  ~PseudoTerminal() {
    hang_up();
    if (slave_ >= 0) close(slave_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool ok() const { return master_ >= 0 && slave_ >= 0; }
  int slave() const { return slave_; }
  void resize(unsigned short rows, unsigned short cols) {
    winsize size{};
    size.ws_row = rows;
    size.ws_col = cols;
    ioctl(master_, TIOCSWINSZ, &size);
  }
  // Types bytes as the user's terminal would send them.
  void type(std::string_view bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // True once text has appeared in the output (within two seconds).
  bool shows(std::string_view text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
      if (output().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
  std::string output() {
    const std::lock_guard lock(mutex_);
    return output_;
  }
  void forget_output() {
    const std::lock_guard lock(mutex_);
    output_.clear();
  }
  // Closes the master side: the terminal hangs up.
  void hang_up() {
    stop_.store(true);
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

 private:
  void collect() {
    char buffer[4096];
    while (!stop_.load()) {
      pollfd fd{master_, POLLIN, 0};
      if (poll(&fd, 1, 10) <= 0) continue;
      const ssize_t got = ::read(master_, buffer, sizeof buffer);
      if (got <= 0) continue;
      const std::lock_guard lock(mutex_);
      output_.append(buffer, static_cast<std::size_t>(got));
    }
  }

  int master_ = -1;
  int slave_ = -1;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string output_;
};

// Each test runs the terminal on a fresh pseudo-terminal as an xterm in a UTF-8 locale.
class CursesTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    ASSERT_TRUE(pty_.ok());
  }
  void start(std::function<void()> stop_process = [] {}) {
    ASSERT_EQ(tcgetattr(pty_.slave(), &before_), 0);
    terminal_ = std::make_unique<CursesTerminal>(
        CursesTerminal::Options{pty_.slave(), pty_.slave(), std::move(stop_process)});
  }
  // Draws a text on the started terminal and waits until the terminal shows it.
  void show_drawn_text() {
    ASSERT_TRUE(terminal_);
    terminal_->write(3, 5, kDrawnText);
    EXPECT_EQ(terminal_->poll_key(0.0), key::kNone);
    ASSERT_TRUE(pty_.shows(kDrawnText));
  }
  // The sequence the terminal's description gives for a key capability.
  static std::string capability(const char* name) {
    const char* sequence = tigetstr(name);
    if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) return {};
    return sequence;
  }

  static constexpr const char* kDrawnText = "SHOWN BEFORE";

  PseudoTerminal pty_{25, 80};
  termios before_{};
  std::unique_ptr<CursesTerminal> terminal_;
};

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), b.c_cc);
}

// While it runs the terminal reads single keys without echo or flow control; restoring puts
// every setting back, and a second restore does nothing.
TEST_F(CursesTerminalTest, TakesTheTerminalOverAndRestoresItExactly) {
  start();
  ASSERT_TRUE(terminal_);
  termios during{};
  ASSERT_EQ(tcgetattr(pty_.slave(), &during), 0);
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_EQ(during.c_iflag & IXON, 0u);
  EXPECT_NE(during.c_lflag & ISIG, 0u) << "Ctrl-C must still stop the program";
  terminal_->restore();
  termios after{};
  ASSERT_EQ(tcgetattr(pty_.slave(), &after), 0);
  EXPECT_TRUE(same_settings(before_, after));
  terminal_->restore();
  terminal_.reset();
  ASSERT_EQ(tcgetattr(pty_.slave(), &after), 0);
  EXPECT_TRUE(same_settings(before_, after));
}

// Descriptors that are not a terminal, or a terminal type curses does not know, are refused with
// a message, and the terminal's settings stay as they were.
TEST_F(CursesTerminalTest, RefusesWhatItCannotDrawOn) {
  const int null_device = open("/dev/null", O_RDWR | O_CLOEXEC);
  ASSERT_GE(null_device, 0);
  EXPECT_THROW(CursesTerminal(CursesTerminal::Options{null_device, null_device}),
               std::runtime_error);
  close(null_device);

  setenv("TERM", "no-such-terminal", 1);
  ASSERT_EQ(tcgetattr(pty_.slave(), &before_), 0);
  try {
    CursesTerminal terminal(CursesTerminal::Options{pty_.slave(), pty_.slave()});
    ADD_FAILURE() << "an unknown terminal type was accepted";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("no-such-terminal"), std::string::npos);
  }
  termios after{};
  ASSERT_EQ(tcgetattr(pty_.slave(), &after), 0);
  EXPECT_TRUE(same_settings(before_, after));
}

struct KeyCase {
  const char* capability;  // terminfo name of the key, or null for raw bytes
  const char* bytes;
  int code;
};

class CursesTerminalKeyTest : public CursesTerminalTest,
                              public ::testing::WithParamInterface<KeyCase> {};

// What the terminal sends for a key reads as the program's code for it.
TEST_P(CursesTerminalKeyTest, ReadsTheKeyAsItsCode) {
  start();
  ASSERT_TRUE(terminal_);
  const KeyCase& c = GetParam();
  const std::string bytes = c.capability != nullptr ? capability(c.capability) : c.bytes;
  ASSERT_FALSE(bytes.empty()) << "the terminal has no " << c.capability;
  pty_.type(bytes);
  EXPECT_EQ(terminal_->poll_key(2.0), c.code);
  EXPECT_EQ(terminal_->last_key(), c.code);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CursesTerminalKeyTest,
    ::testing::Values(KeyCase{"kcuu1", nullptr, key::kUp}, KeyCase{"kcud1", nullptr, key::kDown},
                      KeyCase{"kcub1", nullptr, key::kLeft}, KeyCase{"kcuf1", nullptr, key::kRight},
                      KeyCase{"khome", nullptr, key::kHome}, KeyCase{"kend", nullptr, key::kEnd},
                      KeyCase{"kpp", nullptr, key::kPgUp}, KeyCase{"knp", nullptr, key::kPgDn},
                      KeyCase{"kich1", nullptr, key::kIns}, KeyCase{"kdch1", nullptr, key::kDel},
                      KeyCase{"kcbt", nullptr, key::kShiftTab},
                      KeyCase{"kEND5", nullptr, key::kCtrlEnd},
                      KeyCase{"kHOM5", nullptr, key::kCtrlHome}, KeyCase{"kf1", nullptr, key::kF1},
                      KeyCase{nullptr, "\r", key::kEnter}, KeyCase{nullptr, "\t", key::kTab},
                      KeyCase{nullptr, "\x7f", key::kBackspace},
                      KeyCase{nullptr, "\x17", key::kCtrlW}, KeyCase{nullptr, "\x1b", key::kEsc},
                      KeyCase{nullptr, "E", 'E'}, KeyCase{nullptr, "\xa4", 0xA4}));

// A read with a time-out answers "no key" when none came, and the key when one is waiting.
TEST_F(CursesTerminalTest, TimedReadAnswersNoneOrTheWaitingKey) {
  start();
  ASSERT_TRUE(terminal_);
  EXPECT_EQ(terminal_->poll_key(0.05), key::kNone);
  EXPECT_EQ(terminal_->poll_key(0.0), key::kNone);
  pty_.type("7");
  EXPECT_EQ(terminal_->poll_key(2.0), '7');
  EXPECT_EQ(terminal_->poll_key(0.0), key::kNone);
  EXPECT_EQ(terminal_->last_key(), '7');
}

// NUL (Ctrl-Space, Ctrl-@) is a key: it ends a timed wait as the key with code 0 and becomes the
// last key, which a time-out never does.
TEST_F(CursesTerminalTest, ReadsNulAsTheKeyWithCodeZero) {
  start();
  ASSERT_TRUE(terminal_);
  pty_.type("x");
  ASSERT_EQ(terminal_->poll_key(2.0), 'x');
  pty_.type(std::string_view("\0", 1));
  EXPECT_EQ(terminal_->poll_key(2.0), key::kNul);
  EXPECT_EQ(terminal_->last_key(), key::kNul);
  EXPECT_EQ(terminal_->poll_key(0.0), key::kNone);
  EXPECT_EQ(terminal_->last_key(), key::kNul);
}

// A stop request from another thread (as a signal handler makes it) ends a blocking read with
// Esc, and every read after it answers Esc at once.
TEST_F(CursesTerminalTest, StopRequestEndsABlockingReadWithEsc) {
  start();
  ASSERT_TRUE(terminal_);
  std::thread stopper([this] {
    std::this_thread::sleep_for(100ms);  // let the read block first
    terminal_->signal_stop(SIGTERM);
  });
  const int first = terminal_->wait_key();
  stopper.join();
  EXPECT_EQ(first, key::kEsc);
  EXPECT_EQ(terminal_->stop_signal(), SIGTERM);
  pty_.type("x");
  EXPECT_EQ(terminal_->poll_key(1.0), key::kEsc);
}

// A suspend (Ctrl-Z) leaves curses (the alternate screen and the program's settings) before the
// process stops, so the shell finds its terminal as it was; continuing takes the terminal over
// again and draws the whole screen.
TEST_F(CursesTerminalTest, SuspendLeavesTheTerminalAsFoundAndRedrawsOnContinuing) {
  std::optional<termios> while_stopped;
  bool left_the_screen = false;
  start([&] {
    left_the_screen = pty_.shows(capability("rmcup"));
    termios now{};
    if (tcgetattr(pty_.slave(), &now) == 0) while_stopped = now;
  });
  ASSERT_NO_FATAL_FAILURE(show_drawn_text());
  termios running{};
  ASSERT_EQ(tcgetattr(pty_.slave(), &running), 0);
  pty_.forget_output();

  terminal_->signal_suspend();
  EXPECT_EQ(terminal_->poll_key(0.0), key::kNone);
  ASSERT_TRUE(while_stopped.has_value()) << "the process was not stopped";
  EXPECT_TRUE(left_the_screen) << pty_.output();
  EXPECT_TRUE(same_settings(before_, *while_stopped));
  EXPECT_TRUE(pty_.shows(kDrawnText)) << pty_.output();
  termios after{};
  ASSERT_EQ(tcgetattr(pty_.slave(), &after), 0);
  EXPECT_TRUE(same_settings(running, after));
}

// Continued only to end (SIGTERM and SIGCONT to a stopped job): the terminal stays as it was
// given back, and the end leaves it alone, so a job in the background never stops on it again.
TEST_F(CursesTerminalTest, AStopWhileSuspendedLeavesTheTerminalAsGivenBack) {
  start([this] { terminal_->signal_stop(SIGTERM); });
  ASSERT_NO_FATAL_FAILURE(show_drawn_text());

  terminal_->signal_suspend();
  EXPECT_EQ(terminal_->poll_key(0.0), key::kEsc);
  termios after{};
  ASSERT_EQ(tcgetattr(pty_.slave(), &after), 0);
  EXPECT_TRUE(same_settings(before_, after));
  ASSERT_TRUE(pty_.shows(capability("rmcup")));
  pty_.forget_output();
  terminal_->restore();
  ASSERT_EQ(tcgetattr(pty_.slave(), &after), 0);
  EXPECT_TRUE(same_settings(before_, after));
  std::this_thread::sleep_for(50ms);  // let anything written reach the collector
  EXPECT_EQ(pty_.output(), "");
}

// A continue after a stop the program did not make (SIGSTOP from outside, a shell that reset the
// terminal meanwhile) takes the program's settings again and draws the whole screen.
TEST_F(CursesTerminalTest, ContinueTakesTheTerminalAgainAndRedraws) {
  start();
  ASSERT_NO_FATAL_FAILURE(show_drawn_text());
  termios running{};
  ASSERT_EQ(tcgetattr(pty_.slave(), &running), 0);
  ASSERT_EQ(tcsetattr(pty_.slave(), TCSANOW, &before_), 0);  // what a shell leaves behind
  pty_.forget_output();

  terminal_->signal_continue();
  EXPECT_EQ(terminal_->poll_key(0.0), key::kNone);
  EXPECT_TRUE(pty_.shows(kDrawnText)) << pty_.output();
  termios after{};
  ASSERT_EQ(tcgetattr(pty_.slave(), &after), 0);
  EXPECT_TRUE(same_settings(running, after));
}

// When the terminal goes away a blocking read ends with Esc as after SIGHUP, and restoring does
// not hang.
TEST_F(CursesTerminalTest, HangUpEndsReadsAsAStop) {
  start();
  ASSERT_TRUE(terminal_);
  pty_.hang_up();
  EXPECT_EQ(terminal_->wait_key(), key::kEsc);
  EXPECT_EQ(terminal_->stop_signal(), SIGHUP);
  terminal_->restore();
}

// On a UTF-8 terminal the Big5 status text appears as its Chinese characters.
TEST_F(CursesTerminalTest, ShowsBig5TextAsChineseCharacters) {
  start();
  ASSERT_TRUE(terminal_);
  terminal_->write(23, 0, texts::kPortOutOfRange, Colour::kHighlight);
  EXPECT_EQ(terminal_->poll_key(0.0), key::kNone);
  const Big5Decoder decoder;
  EXPECT_TRUE(pty_.shows(big5_to_utf8(texts::kPortOutOfRange.substr(4, 16), decoder)))
      << pty_.output();
}

// A terminal whose character set has no Chinese characters shows '?' for each Big5 byte.
TEST_F(CursesTerminalTest, ShowsQuestionMarksWhereTheLocaleCannotShowBig5) {
  setenv("LC_ALL", "C", 1);
  start();
  ASSERT_TRUE(terminal_);
  terminal_->write(23, 0, texts::kPortOutOfRange, Colour::kHighlight);
  EXPECT_EQ(terminal_->poll_key(0.0), key::kNone);
  ASSERT_TRUE(pty_.shows(" >>  ")) << pty_.output();
  // Sixteen '?' for the eight characters, written out or as one '?' repeated 15 times.
  const std::regex marks(R"( << \?(\?{15}|\x1b\[15b) >>  )");
  const std::string output = pty_.output();
  EXPECT_TRUE(std::regex_search(output, marks)) << output;
  EXPECT_EQ(std::count_if(output.begin(), output.end(),
                          [](char c) { return static_cast<unsigned char>(c) >= 0x80; }),
            0);
}

// A terminal without colours shows the highlight and the message line in reverse video.
TEST_F(CursesTerminalTest, ReverseVideoStandsInForColoursWhereThereAreNone) {
  setenv("TERM", "vt100", 1);
  start();
  ASSERT_TRUE(terminal_);
  terminal_->write(5, 5, "HIGHLIGHTED", Colour::kHighlight);
  terminal_->write(24, 0, "MESSAGE", Colour::kMessage);
  terminal_->write(10, 5, "NORMAL");
  EXPECT_EQ(terminal_->poll_key(0.0), key::kNone);
  ASSERT_TRUE(pty_.shows("MESSAGE")) << pty_.output();
  const std::string output = pty_.output();
  // The reverse-video sequence (alone or after a reset) opens each reversed text.
  const auto reversed = [&output](const std::string& text) {
    return std::regex_search(output, std::regex(R"(\x1b\[(0;)?7m[^\x1b]*)" + text));
  };
  EXPECT_TRUE(reversed("HIGHLIGHTED")) << output;
  EXPECT_TRUE(reversed("MESSAGE")) << output;
  EXPECT_FALSE(reversed("NORMAL")) << output;
}

// Smaller than 80x25 the terminal shows only the notice while reads keep their time-outs; once
// it fits again the screen comes back from what was written meanwhile.
TEST_F(CursesTerminalTest, TooSmallTerminalShowsTheNoticeUntilItFits) {
  pty_.resize(20, 70);
  start();
  ASSERT_TRUE(terminal_);
  EXPECT_TRUE(terminal_->too_small());
  EXPECT_TRUE(pty_.shows(CursesTerminal::kTooSmallNotice));
  terminal_->write(3, 5, "WRITTEN WHILE SMALL");
  EXPECT_EQ(terminal_->poll_key(0.05), key::kNone);
  EXPECT_EQ(pty_.output().find("WRITTEN WHILE SMALL"), std::string::npos);
  pty_.resize(30, 100);
  terminal_->signal_resize();
  EXPECT_EQ(terminal_->poll_key(0.05), key::kNone);
  EXPECT_FALSE(terminal_->too_small());
  EXPECT_TRUE(pty_.shows("WRITTEN WHILE SMALL"));
}

// On a larger terminal the room beyond the screen takes characters (braille on UTF-8) where it
// lies beyond the 80x25 corner and drops them inside it; a resize blanks it and calls its
// listener with the new size.
TEST_F(CursesTerminalTest, OuterAreaDrawsBeyondTheScreenOnly) {
  pty_.resize(40, 120);
  start();
  ASSERT_TRUE(terminal_);
  EXPECT_EQ(terminal_->size(), (TerminalSize{40, 120}));
  EXPECT_TRUE(terminal_->unicode());
  int resizes = 0;
  terminal_->on_resize([&] { ++resizes; });
  terminal_->put(30, 5, U"PANEL \u2847");
  terminal_->put(3, 5, U"CORNER");
  terminal_->put(3, 78, U"ABSIDE");  // its first two characters fall inside the corner
  EXPECT_EQ(terminal_->poll_key(0.0), key::kNone);
  EXPECT_TRUE(pty_.shows("PANEL \xe2\xa1\x87")) << pty_.output();
  EXPECT_TRUE(pty_.shows("SIDE")) << pty_.output();
  EXPECT_EQ(pty_.output().find("CORNER"), std::string::npos);
  EXPECT_EQ(pty_.output().find("ABSIDE"), std::string::npos);

  pty_.forget_output();
  pty_.resize(30, 130);
  terminal_->signal_resize();
  EXPECT_EQ(terminal_->poll_key(0.05), key::kNone);
  EXPECT_EQ(resizes, 1);
  EXPECT_EQ(terminal_->size(), (TerminalSize{30, 130}));
  EXPECT_EQ(pty_.output().find("PANEL"), std::string::npos) << "blanked by the resize";
}

// A terminal whose character set is not UTF-8 says so: the panel then draws ASCII.
TEST_F(CursesTerminalTest, OuterAreaKnowsATerminalWithoutUnicode) {
  setenv("LC_ALL", "C", 1);
  start();
  ASSERT_TRUE(terminal_);
  EXPECT_FALSE(terminal_->unicode());
}

}  // namespace
}  // namespace km475
