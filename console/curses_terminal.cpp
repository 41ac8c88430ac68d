#include "console/curses_terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <wchar.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "console/big5.h"
#include "console/key_map.h"
#include "text/retrying.h"

namespace km475 {
namespace {

constexpr int kEscDelayMs = 25;
constexpr int kForegroundCheckMs = 100;

// Colour pairs; pair 0 is the terminal's own default and stays unused.
constexpr short kNormalPair = 1;
constexpr short kHighlightPair = 2;
constexpr short kMessagePair = 3;

constexpr int kCursorHidden = 0;
constexpr int kCursorNormal = 1;

// Ctrl-End and Ctrl-Home as the terminfo names them, and the xterm sequences bound when the
// terminfo lacks them (every xterm-like terminal, tmux included, sends these).
constexpr const char* kCtrlEndName = "kEND5";
constexpr const char* kCtrlHomeName = "kHOM5";
constexpr const char* kXtermCtrlEnd = "\033[1;5F";
constexpr const char* kXtermCtrlHome = "\033[1;5H";
// Codes for those bindings, far above the ones curses hands out for terminfo keys.
constexpr int kBoundCtrlEnd = KEY_MAX + 0x200;
constexpr int kBoundCtrlHome = KEY_MAX + 0x201;

// The curses code of a key: the one the terminfo entry names, else the xterm sequence's (bound
// to own_code when nothing knows it).
int extended_key_code(const char* terminfo_name, const char* xterm_sequence, int own_code) {
  const char* sequence = tigetstr(terminfo_name);
  if (sequence != nullptr && sequence != reinterpret_cast<char*>(-1)) {
    const int code = key_defined(sequence);
    if (code > 0) return code;
  }
  const int code = key_defined(xterm_sequence);
  if (code > 0) return code;
  return define_key(xterm_sequence, own_code) == OK ? own_code : -1;
}

// A stream on a duplicate of fd, so that closing it leaves the caller's descriptor alone.
std::FILE* stream_on(int fd, const char* mode) {
  const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return nullptr;
  std::FILE* stream = fdopen(copy, mode);
  if (stream == nullptr) ::close(copy);
  return stream;
}

// Sets the terminal's settings at once, again when a signal interrupts the call. A terminal that
// has hung up refuses them, and there is nothing left to set then.
void set_settings(int fd, const termios& settings) {
  text::retrying([&] { return tcsetattr(fd, TCSANOW, &settings); });
}

// True when the locale can show the character as one wide glyph.
bool shows_wide(char32_t character) { return ::wcwidth(static_cast<wchar_t>(character)) == 2; }

}  // namespace

// The curses screen and what it runs on.
struct CursesTerminal::Session {
  int input_fd = -1;
  int output_fd = -1;
  termios saved{};  // the terminal's settings as found, put back by restore()
  std::FILE* input = nullptr;
  std::FILE* output = nullptr;
  SCREEN* screen = nullptr;
  bool colours = false;
  ExtendedKeyCodes extended_keys;
  Big5Decoder big5;
  bool cursor_shown = true;  // what the terminal currently shows
  bool given_back = false;   // left as found for a suspend, not taken again since

  ~Session() {
    if (screen != nullptr) delscreen(screen);
    if (input != nullptr) std::fclose(input);
    if (output != nullptr) std::fclose(output);
  }

  // The curses attributes and pair of a colour.
  attr_t attributes(Colour colour) const {
    if (colours) return A_NORMAL;
    return colour == Colour::kNormal ? A_NORMAL : A_REVERSE;
  }
  short pair(Colour colour) const {
    if (!colours) return 0;
    switch (colour) {
      case Colour::kHighlight:
        return kHighlightPair;
      case Colour::kMessage:
        return kMessagePair;
      case Colour::kNormal:
        break;
    }
    return kNormalPair;
  }
};

CursesTerminal::CursesTerminal() : CursesTerminal(Options{}) {}

CursesTerminal::CursesTerminal(Options options) {
  wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake_fd_ < 0) throw std::runtime_error("cannot create the key wake-up descriptor");
  try {
    take_over(options);
  } catch (...) {
    ::close(wake_fd_);
    throw;
  }
}

CursesTerminal::~CursesTerminal() {
  restore();
  ::close(wake_fd_);
}

void CursesTerminal::take_over(const Options& options) {
  stop_process_ = options.stop_process;
  if (isatty(options.input_fd) == 0 || isatty(options.output_fd) == 0) {
    throw std::runtime_error("needs a terminal on standard input and output");
  }
  // Wide characters need the user's character set; only LC_CTYPE, so that numbers keep the
  // program's own format.
  std::setlocale(LC_CTYPE, "");
  unicode_ = std::string_view(nl_langinfo(CODESET)) == "UTF-8";

  auto session = std::make_unique<Session>();
  session->input_fd = options.input_fd;
  session->output_fd = options.output_fd;
  if (tcgetattr(options.input_fd, &session->saved) != 0) {
    throw std::runtime_error("cannot read the terminal's settings");
  }
  session->input = stream_on(options.input_fd, "r");
  session->output = stream_on(options.output_fd, "w");
  if (session->input == nullptr || session->output == nullptr) {
    throw std::runtime_error("cannot open the terminal");
  }
  session->screen = newterm(nullptr, session->output, session->input);
  if (session->screen == nullptr) {
    const char* type = std::getenv("TERM");
    throw std::runtime_error(std::string("cannot use the terminal type \"") +
                             (type != nullptr ? type : "") + "\" (set TERM)");
  }
  set_term(session->screen);
  session_ = std::move(session);

  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  set_escdelay(kEscDelayMs);
  // Ctrl-S and Ctrl-Q are keys here, not flow control.
  termios mode{};
  if (tcgetattr(options.input_fd, &mode) == 0) {
    mode.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    set_settings(options.input_fd, mode);
    def_prog_mode();
  }
  if (has_colors()) {
    start_color();
    init_pair(kNormalPair, COLOR_WHITE, COLOR_BLACK);
    init_pair(kHighlightPair, COLOR_BLACK, COLOR_WHITE);
    init_pair(kMessagePair, COLOR_RED, COLOR_WHITE);
    session_->colours = true;
  }
  session_->extended_keys.ctrl_end = extended_key_code(kCtrlEndName, kXtermCtrlEnd, kBoundCtrlEnd);
  session_->extended_keys.ctrl_home =
      extended_key_code(kCtrlHomeName, kXtermCtrlHome, kBoundCtrlHome);
  curs_set(kCursorNormal);
  apply_resize();
}

void CursesTerminal::restore() {
  if (!session_) return;
  // Stopped during a suspend (kill %1 on the stopped job, a hang-up while stopped): the terminal
  // was given back as found then, and may now belong to the shell in the foreground.
  const bool given_back = session_->given_back;
  if (!given_back) endwin();
  const int fd = session_->input_fd;
  const termios saved = session_->saved;
  session_.reset();
  // endwin put back what curses saved; this makes it exactly what we found. TCSANOW: a terminal
  // that hung up must not make us wait for output to drain.
  if (!given_back) set_settings(fd, saved);
}

void CursesTerminal::write(int row, int col, std::string_view text, Colour colour) {
  if (row < 0 || row >= kRows) return;
  auto& cells = cells_[static_cast<std::size_t>(row)];
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = col + static_cast<int>(i);
    if (c >= kCols) break;
    if (c < 0) continue;
    cells[static_cast<std::size_t>(c)] = {static_cast<unsigned char>(text[i]), colour};
  }
  dirty_[static_cast<std::size_t>(row)] = true;
}

void CursesTerminal::clear(int top, int left, int bottom, int right) {
  for (int r = std::max(top, 0); r <= std::min(bottom, kRows - 1); ++r) {
    auto& cells = cells_[static_cast<std::size_t>(r)];
    for (int c = std::max(left, 0); c <= std::min(right, kCols - 1); ++c) {
      cells[static_cast<std::size_t>(c)] = {};
    }
    dirty_[static_cast<std::size_t>(r)] = true;
  }
}

void CursesTerminal::put(int row, int col, std::u32string_view text) {
  const Columns columns = columns_outside_screen(size_, row, col, text.size());
  if (columns.first > columns.last) return;
  auto& characters = outer_[static_cast<std::size_t>(row)];
  for (int c = columns.first; c <= columns.last; ++c) {
    characters[static_cast<std::size_t>(c)] = text[static_cast<std::size_t>(c - col)];
  }
  Changed& changed = outer_changed_[static_cast<std::size_t>(row)];
  changed = changed.from > changed.to ? Changed{columns.first, columns.last}
                                      : Changed{std::min(changed.from, columns.first),
                                                std::max(changed.to, columns.last)};
}

void CursesTerminal::move_cursor(int row, int col) {
  cursor_row_ = std::clamp(row, 0, kRows - 1);
  cursor_col_ = std::clamp(col, 0, kCols - 1);
}

void CursesTerminal::set_cursor_visible(bool visible) { cursor_visible_ = visible; }

void CursesTerminal::bell() {
  if (session_) beep();
}

void CursesTerminal::signal_stop(int signal_number) noexcept {
  request_stop(signal_number);
  wake();
}

void CursesTerminal::signal_resize() noexcept {
  resize_pending_.store(true);
  wake();
}

void CursesTerminal::signal_suspend() noexcept {
  suspend_pending_.store(true);
  wake();
}

void CursesTerminal::signal_continue() noexcept {
  continue_pending_.store(true);
  wake();
}

void CursesTerminal::suspend() {
  endwin();
  // As found, as at the end of the program: the shell gets its terminal back while we are stopped.
  set_settings(session_->input_fd, session_->saved);
  session_->given_back = true;
  if (stop_process_) stop_process_();
  // Taken again by the next read once the process is in the foreground; never when it was
  // continued only to end (the shell's kill on a stopped job sends SIGTERM and SIGCONT).
}

void CursesTerminal::resume() {
  reset_prog_mode();
  session_->given_back = false;
  apply_resize();  // the size may have changed while stopped; draws everything again
}

void CursesTerminal::wake() noexcept {
  const std::uint64_t one = 1;
  // A full counter already wakes the reader, so a failed write loses nothing.
  [[maybe_unused]] const ssize_t written = ::write(wake_fd_, &one, sizeof one);
}

int CursesTerminal::read(std::optional<double> timeout_seconds) {
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> deadline;
  if (timeout_seconds) {
    deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(std::max(*timeout_seconds, 0.0)));
  }
  // Milliseconds to the deadline (-1: none, 0: passed).
  const auto milliseconds_left = [&deadline]() -> int {
    if (!deadline) return -1;
    const auto left = std::chrono::duration<double, std::milli>(*deadline - Clock::now());
    return left.count() <= 0 ? 0 : static_cast<int>(std::ceil(left.count()));
  };
  for (;;) {
    if (stop_requested() || !session_) return key::kEsc;
    if (suspend_pending_.exchange(false)) {
      suspend();
      continue;  // a stop that came meanwhile answers Esc before anything is drawn
    }
    const bool continued = continue_pending_.exchange(false);
    if (session_->given_back) {
      // Continued in the background (bg, or the shell's kill, whose SIGTERM may still be on its
      // way): the terminal is the shell's until fg, which sends no signal to a running job, so
      // the foreground is looked at again every kForegroundCheckMs.
      if (!in_foreground()) {
        const int timeout_ms = milliseconds_left();
        if (timeout_ms == 0) return key::kNone;
        wait_for_wake(timeout_ms < 0 ? kForegroundCheckMs
                                     : std::min(timeout_ms, kForegroundCheckMs));
        continue;
      }
      resume();
    } else if (continued) {
      resume();
    }
    if (resize_pending_.exchange(false)) apply_resize();
    flush_output();
    if (const auto code = take_ready_key()) return *code;
    const int timeout_ms = milliseconds_left();
    if (timeout_ms == 0) return key::kNone;
    // The terminal is gone: end the way a hang-up ends it.
    if (!wait_for_input(timeout_ms)) request_stop(SIGHUP);
  }
}

bool CursesTerminal::in_foreground() const {
  // A terminal without job control (not this process's controlling terminal) counts as ours.
  const pid_t owner = tcgetpgrp(session_->input_fd);
  return owner < 0 || owner == getpgrp();
}

void CursesTerminal::wait_for_wake(int timeout_ms) {
  pollfd wake{wake_fd_, POLLIN, 0};
  if (poll(&wake, 1, timeout_ms) > 0) drain_wake();
}

std::optional<int> CursesTerminal::take_ready_key() {
  for (int c = wgetch(stdscr); c != ERR; c = wgetch(stdscr)) {
    if (c == KEY_RESIZE) {
      apply_resize();
      continue;
    }
    const int code = map_terminal_key(c, session_->extended_keys);
    if (code != key::kNone) return code;
  }
  return std::nullopt;
}

bool CursesTerminal::wait_for_input(int timeout_ms) {
  std::array<pollfd, 2> fds = {{{session_->input_fd, POLLIN, 0}, {wake_fd_, POLLIN, 0}}};
  const int ready = poll(fds.data(), fds.size(), timeout_ms);
  if (ready < 0) return errno == EINTR;
  if ((fds[1].revents & POLLIN) != 0) drain_wake();
  const short input = fds[0].revents;
  if ((input & (POLLHUP | POLLERR | POLLNVAL)) != 0) return false;
  if ((input & POLLIN) != 0) {
    // Readable with nothing to read is the end of the input.
    int pending = 0;
    if (ioctl(session_->input_fd, FIONREAD, &pending) == 0 && pending == 0) return false;
  }
  return true;
}

void CursesTerminal::drain_wake() {
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t got = ::read(wake_fd_, &count, sizeof count);
}

void CursesTerminal::apply_resize() {
  winsize size{};
  if (ioctl(session_->output_fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resize_term(size.ws_row, size.ws_col);
  }
  too_small_ = LINES < kRows || COLS < kCols;
  size_ = {LINES, COLS};
  outer_.assign(static_cast<std::size_t>(LINES),
                std::u32string(static_cast<std::size_t>(COLS), U' '));
  outer_changed_.assign(static_cast<std::size_t>(LINES), Changed{});
  if (resize_listener_) resize_listener_();
  redraw_all();
}

void CursesTerminal::redraw_all() {
  werase(stdscr);
  clearok(curscr, TRUE);
  if (too_small_) {
    const int width = std::min(static_cast<int>(kTooSmallNotice.size()), COLS - 1);
    if (width > 0) mvwaddnstr(stdscr, 0, 0, kTooSmallNotice.data(), width);
    curs_set(kCursorHidden);
    session_->cursor_shown = false;
    wrefresh(stdscr);
    return;
  }
  dirty_.fill(true);
  outer_changed_.assign(outer_changed_.size(), Changed{0, COLS - 1});
  flush_output();
}

void CursesTerminal::draw_row(int row) {
  const auto& cells = cells_[static_cast<std::size_t>(row)];
  std::string bytes;
  for (const Cell& cell : cells) bytes += static_cast<char>(cell.byte);
  for (const Glyph& glyph : session_->big5.glyphs(bytes)) {
    const Colour colour = cells[static_cast<std::size_t>(glyph.column)].colour;
    if (glyph.width == 2 && shows_wide(glyph.character)) {
      const std::array<wchar_t, 2> text = {static_cast<wchar_t>(glyph.character), L'\0'};
      cchar_t wide{};
      setcchar(&wide, text.data(), session_->attributes(colour), session_->pair(colour), nullptr);
      mvwadd_wch(stdscr, row, glyph.column, &wide);
      continue;
    }
    for (int i = 0; i < glyph.width; ++i) {
      const int col = glyph.column + i;
      const Colour own = cells[static_cast<std::size_t>(col)].colour;
      const chtype shown = glyph.width == 1 ? static_cast<chtype>(glyph.character) : '?';
      mvwaddch(
          stdscr, row, col,
          shown | session_->attributes(own) | static_cast<chtype>(COLOR_PAIR(session_->pair(own))));
    }
  }
}

void CursesTerminal::draw_outer(int row, int from, int to) {
  const auto& characters = outer_[static_cast<std::size_t>(row)];
  const attr_t attributes = session_->attributes(Colour::kNormal);
  const short pair = session_->pair(Colour::kNormal);
  for (int col = std::max(from, row < kRows ? kCols : 0); col <= std::min(to, size_.cols - 1);
       ++col) {
    const char32_t character = characters[static_cast<std::size_t>(col)];
    if (character < 0x80 || !unicode_) {
      const chtype shown = character < 0x80 ? static_cast<chtype>(character) : '?';
      mvwaddch(stdscr, row, col, shown | attributes | static_cast<chtype>(COLOR_PAIR(pair)));
      continue;
    }
    const std::array<wchar_t, 2> text = {static_cast<wchar_t>(character), L'\0'};
    cchar_t wide{};
    setcchar(&wide, text.data(), attributes, pair, nullptr);
    mvwadd_wch(stdscr, row, col, &wide);
  }
}

void CursesTerminal::flush_output() {
  if (too_small_) return;
  for (int row = 0; row < kRows; ++row) {
    auto& dirty = dirty_[static_cast<std::size_t>(row)];
    if (dirty) draw_row(row);
    dirty = false;
  }
  for (std::size_t row = 0; row < outer_changed_.size(); ++row) {
    Changed& changed = outer_changed_[row];
    if (changed.from <= changed.to) draw_outer(static_cast<int>(row), changed.from, changed.to);
    changed = Changed{};
  }
  if (cursor_visible_ != session_->cursor_shown) {
    curs_set(cursor_visible_ ? kCursorNormal : kCursorHidden);
    session_->cursor_shown = cursor_visible_;
  }
  wmove(stdscr, cursor_row_, cursor_col_);
  wrefresh(stdscr);
}

}  // namespace km475
