#pragma once
// The real console: the 80x25 screen and the keyboard on a terminal, through ncursesw.
//
// Principles of operation
// - Construction takes the terminal over (cbreak, no echo, keypad, no CR/NL mapping, no
//   XON/XOFF, a 25 ms escape delay so Esc answers at once, colours when the terminal has them)
//   and saves its termios; restore() (also run by the destructor) puts the terminal back exactly
//   as it was found. restore() is safe to call twice and never blocks, even when the terminal
//   has hung up.
// - The screen is a 25x80 shadow of (byte, colour) cells, drawn into the top-left corner of the
//   terminal. A Big5 character (lead byte 0x81-0xFE, trail 0x40-0x7E or 0xA1-0xFE) is shown as
//   its wide character in two columns when the locale can show it; any byte that cannot be shown
//   appears as '?'. Changes reach the terminal before every key wait.
// - The room beyond the screen on a larger terminal is an OuterArea: a shadow of one character
//   a cell, drawn only where it changed. A resize blanks it and calls its listener before
//   anything is drawn at the new size.
// - A terminal smaller than 80x25 shows a short notice instead; the screen is drawn again from
//   the shadow as soon as it fits. Nothing is ever written past the terminal's size, and key reads
//   keep honouring their time-outs meanwhile.
// - A key read waits in poll() on the input and a wake-up descriptor (no timer without a
//   time-out) and maps the terminal's key to the program's code (console/key_map.h).
// - Signals reach the terminal only through signal_stop() and signal_resize(), which are
//   async-signal-safe (an atomic and a write to the wake-up descriptor); TerminalSignals
//   (console/terminal_signals.h) installs the handlers that call them. After a stop every read
//   answers Esc. End of input or a hang-up on the terminal counts as a stop with SIGHUP.
// - A suspend (signal_suspend(), from SIGTSTP) leaves curses and the terminal as found before the
//   process stops. Continued in the foreground (fg) the program takes its terminal settings
//   again and draws the whole screen from the shadow; continued in the background it leaves the
//   terminal alone until it is brought to the foreground or stopped (the shell's kill). Any
//   other SIGCONT (signal_continue(), after a SIGSTOP from outside) takes the settings again and
//   redraws.
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.h"
#include "console/outer_area.h"
#include "console/screen.h"

namespace km475 {

class CursesTerminal final : public Screen, public Keyboard, public OuterArea {
 public:
  struct Options {
    int input_fd = STDIN_FILENO;
    int output_fd = STDOUT_FILENO;
    // Stops the process once the terminal has been left for a suspend (Ctrl-Z); returns when it
    // is continued. Tests put a recorder here.
    std::function<void()> stop_process = [] { ::kill(::getpid(), SIGSTOP); };
  };

  // The text shown while the terminal is smaller than the screen.
  static constexpr std::string_view kTooSmallNotice = "km475 needs an 80x25 terminal";

  // Takes the terminal over; throws std::runtime_error with a clear message when the descriptors
  // are not a terminal or curses cannot start on it.
  CursesTerminal();
  explicit CursesTerminal(Options options);
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  // Ends curses and puts the terminal's settings back as they were found. Safe to call twice;
  // afterwards every read answers Esc and drawing reaches nothing.
  void restore();

  // Screen
  void write(int row, int col, std::string_view text, Colour colour) override;
  using Screen::write;
  void clear(int top, int left, int bottom, int right) override;
  void move_cursor(int row, int col) override;
  void set_cursor_visible(bool visible) override;
  bool cursor_visible() const override { return cursor_visible_; }
  void bell() override;

  // OuterArea
  TerminalSize size() const override { return size_; }
  bool unicode() const override { return unicode_; }
  void put(int row, int col, std::u32string_view text) override;
  void on_resize(std::function<void()> listener) override {
    resize_listener_ = std::move(listener);
  }

  // Async-signal-safe: a stop request (every read answers Esc from now on) that also wakes a
  // blocking read.
  void signal_stop(int signal_number) noexcept;
  // Async-signal-safe: the terminal's size changed; the next read (woken at once) applies it.
  void signal_resize() noexcept;
  // Async-signal-safe: a suspend (SIGTSTP, Ctrl-Z). The next read (woken at once) leaves curses,
  // puts the terminal's settings back as found and stops the process; once continued in the
  // foreground it takes the terminal over again and draws the whole screen.
  void signal_suspend() noexcept;
  // Async-signal-safe: the process was continued (SIGCONT) after a stop it did not make itself;
  // the next read takes the terminal's settings over again and draws the whole screen.
  void signal_continue() noexcept;

  // True while the terminal is too small and the notice is shown.
  bool too_small() const { return too_small_; }

 protected:
  int read(std::optional<double> timeout_seconds) override;

 private:
  struct Cell {
    unsigned char byte = ' ';
    Colour colour = Colour::kNormal;
  };
  using Row = std::array<Cell, kCols>;
  struct Session;  // the curses screen and its streams, defined in the .cpp

  void take_over(const Options& options);
  // Leaves curses and the terminal as found, and stops the process; returns when continued.
  void suspend();
  // Puts the program's terminal settings back and draws everything again.
  void resume();
  void wake() noexcept;
  // Learns the terminal's size and draws everything again (or the notice).
  void apply_resize();
  void redraw_all();
  void draw_row(int row);
  // Draws columns from..to (both included) of a terminal row that lie beyond the screen.
  void draw_outer(int row, int from, int to);
  // Draws the changed rows, the cursor and its visibility, and sends it all to the terminal.
  void flush_output();
  // Reads what curses has ready: a key code, or nullopt when nothing (or only a key the program
  // ignores) was there.
  std::optional<int> take_ready_key();
  // True unless another process group has the terminal (the program is a background job).
  bool in_foreground() const;
  // Waits for a wake-up only, up to timeout_ms (-1: no limit).
  void wait_for_wake(int timeout_ms);
  // Waits for input or a wake-up up to timeout_ms (-1: no limit); false when the input is gone.
  bool wait_for_input(int timeout_ms);
  void drain_wake();

  std::unique_ptr<Session> session_;
  std::array<Row, kRows> cells_{};
  std::array<bool, kRows> dirty_{};  // rows changed since they were last drawn
  int cursor_row_ = 0;
  int cursor_col_ = 0;
  bool cursor_visible_ = true;
  bool too_small_ = false;
  TerminalSize size_;
  bool unicode_ = false;
  std::vector<std::u32string> outer_;  // size_.rows rows of size_.cols characters
  // The columns of each row changed since it was last drawn (from > to: none).
  struct Changed {
    int from = 0;
    int to = -1;
  };
  std::vector<Changed> outer_changed_;
  std::function<void()> resize_listener_;
  int wake_fd_ = -1;
  std::atomic<bool> resize_pending_{false};
  std::atomic<bool> suspend_pending_{false};
  std::atomic<bool> continue_pending_{false};
  std::function<void()> stop_process_;
};

}  // namespace km475
