// Fuzz target: random key sequences through the main menu and every setting editor, in virtual
// time, as the main loop runs them: the main screen drawn, the menu (wrapping, starting at the
// item chosen last), the chosen item's editor. RUN does nothing here (a measurement run needs a
// meter and is another target's subject); EXIT ends; when the keys are used up a stop request
// ends whatever waits, as a signal would.
//
// The input is the keys, one byte each: 0x00-0x1F one of the editing and moving keys (NUL among
// them), 0x20-0xFE that character, 0xFF a pause before the next key of the following byte times
// 0.1 s (so the message line's three seconds can pass). Keys come 0.1 s apart otherwise.
//
// Besides the sanitizers' findings it stops on: a setting outside its range after any editor or
// menu pass (the interval text and its seconds disagreeing included); a write, a clear or the
// cursor outside the 80x25 screen; an editor that keeps waiting after the stop request (more
// than a few reads), or more timed-out waits than keys delivered (a wait that loops on its own).
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/editors.h"
#include "app/main_screen.h"
#include "console/edit_field.h"
#include "console/keys.h"
#include "console/memory_screen.h"
#include "console/menu.h"
#include "console/message_lines.h"
#include "core/context.h"
#include "core/globals.h"
#include "core/run_observers.h"
#include "run/recording_storage.h"
#include "serial/recording_port_io.h"
#include "serial/serial_driver.h"
#include "testing/virtual_time.h"
#include "text/text_ops.h"

namespace {

namespace key = km475::key;

constexpr std::size_t kMaxKeys = 512;
constexpr int kMovingKeys[] = {
    key::kHome,      key::kPgDn,  key::kRight,    key::kUp,    key::kEnd,
    key::kBackspace, key::kTab,   key::kEnter,    key::kPgUp,  key::kLeft,
    key::kIns,       key::kCtrlW, key::kDown,     key::kCtrlY, key::kEsc,
    key::kCtrlHome,  key::kDel,   key::kShiftTab, key::kF1,    key::kNul,
};
constexpr std::uint8_t kFirstCharacter = 0x20;
constexpr std::uint8_t kPause = 0xFF;
constexpr double kPauseStep = 0.1;
constexpr double kKeyGap = 0.1;
// After the stop request every wait ends with Esc: the editor, then the menu. A few more reads
// are allowed for nested waits (a message shown on the way out).
constexpr int kReadsAfterStop = 8;

// Stops the run with the broken rule named, so a finding says what it found.
void require(bool holds, const char* rule) {
  if (holds) return;
  std::fprintf(stderr, "menu_fuzz: %s\n", rule);
  std::abort();
}

struct Press {
  double at;  // virtual moment of the key
  int code;
};

std::vector<Press> decode(const std::uint8_t* data, std::size_t size) {
  std::vector<Press> presses;
  double at = 0.0;
  for (std::size_t i = 0; i < size; ++i) {
    double gap = kKeyGap;
    if (data[i] == kPause && i + 1 < size) {
      gap += kPauseStep * data[++i];
      if (++i == size) break;
    }
    at += gap;
    const std::uint8_t byte = data[i];
    const int code = byte < kFirstCharacter ? kMovingKeys[byte % std::size(kMovingKeys)] : byte;
    presses.push_back({at, code});
  }
  return presses;
}

// Keys at their moments; when they are used up, a stop request. Counts what a looping wait
// would show.
class FuzzKeyboard final : public km475::Keyboard {
 public:
  FuzzKeyboard(km475::testing::VirtualTime& time, std::vector<Press> presses)
      : time_(time), presses_(std::move(presses)) {}

 protected:
  int read(std::optional<double> timeout_seconds) override {
    if (stop_requested()) {
      require(++reads_after_stop_ <= kReadsAfterStop, "a wait goes on after the stop request");
      return key::kEsc;
    }
    if (next_ == presses_.size()) {
      request_stop(SIGTERM);
      return key::kEsc;
    }
    const Press& press = presses_[next_];
    if (timeout_seconds && press.at > time_.monotonic() + *timeout_seconds) {
      require(++timeouts_ <= next_ + 1, "more timed-out waits than keys");
      time_.run_until(time_.monotonic() + *timeout_seconds);
      return key::kNone;
    }
    if (press.at > time_.monotonic()) time_.run_until(press.at);
    ++next_;
    return press.code;
  }

 private:
  km475::testing::VirtualTime& time_;
  std::vector<Press> presses_;
  std::size_t next_ = 0;
  std::size_t timeouts_ = 0;
  int reads_after_stop_ = 0;
};

bool on_screen(int row, int col) {
  return row >= 0 && row < km475::Screen::kRows && col >= 0 && col < km475::Screen::kCols;
}

// The in-memory screen, refusing anything addressed outside it.
class CheckedScreen final : public km475::Screen {
 public:
  void write(int row, int col, std::string_view text, km475::Colour colour) override {
    require(on_screen(row, col), "a write outside the screen");
    screen_.write(row, col, text, colour);
  }
  using Screen::write;
  void clear(int top, int left, int bottom, int right) override {
    require(on_screen(top, left) && on_screen(bottom, right) && top <= bottom && left <= right,
            "a clear outside the screen");
    screen_.clear(top, left, bottom, right);
  }
  void move_cursor(int row, int col) override {
    require(on_screen(row, col), "the cursor outside the screen");
    screen_.move_cursor(row, col);
  }
  void set_cursor_visible(bool visible) override { screen_.set_cursor_visible(visible); }
  bool cursor_visible() const override { return screen_.cursor_visible(); }
  void bell() override { screen_.bell(); }

 private:
  km475::MemoryScreen screen_;
};

bool within(int value, int low, int high) { return value >= low && value <= high; }

// "HH/MM/SS" with digits or blanks in the pairs, and the seconds the program reads from it.
void require_interval(const km475::Globals& g) {
  const std::string& text = g.ITVAL_STR;
  require(text.size() == 8 && text[2] == '/' && text[5] == '/', "ITVAL_STR not HH/MM/SS");
  int seconds = 0;
  for (const std::size_t at : {0U, 3U, 6U}) {
    for (const std::size_t i : {at, at + 1}) {
      require(text[i] == ' ' || (text[i] >= '0' && text[i] <= '9'), "ITVAL_STR not HH/MM/SS");
    }
    seconds = seconds * 60 + static_cast<int>(km475::text::read_number(text.substr(at, 2)));
  }
  require(seconds >= 1 && g.ITVAL_VAL == seconds, "ITVAL_VAL does not match ITVAL_STR");
}

// A name of 1 to 12 characters (codes 32..255), not starting with a blank (the default is padded
// to 12 places, an edited name is trimmed).
void require_file_name(const std::string& name) {
  require(!name.empty() && name.size() <= 12 && name.front() != ' ', "FNAME out of shape");
  for (const char c : name) {
    require(static_cast<unsigned char>(c) >= kFirstCharacter, "FNAME holds a control byte");
  }
}

void require_settings(const km475::Globals& g) {
  require(within(g.MODEL, 1, 3), "MODEL out of range");
  require(within(g.SAVEF, 1, static_cast<int>(km475::SAVES.size())), "SAVEF out of range");
  require_file_name(g.FNAME);
  require_interval(g);
  // A count typed with a minus sign is accepted (five places: down to -9999); 0 never.
  require(within(g.TCNT_VAL, -9999, 30000) && g.TCNT_VAL != 0, "TCNT_VAL out of range");
  require(within(g.COM, 1, 4), "COM out of range");
  require(within(g.MBD, 1, static_cast<int>(km475::BD.size())), "MBD out of range");
  require(g.BAUD == km475::BD[static_cast<std::size_t>(g.MBD - 1)], "BAUD is not BD[MBD]");
  require(within(g.SF, 1, static_cast<int>(km475::FUNCSEL.size())), "SF out of range");
  require(within(g.VR, 1, static_cast<int>(km475::VRSEL[0].size())), "VR out of range");
  require(within(g.AR, 1, static_cast<int>(km475::ARSEL[0].size())), "AR out of range");
  require(g.TBE == 2, "TBE changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxKeys) return 0;
  km475::testing::VirtualTime time;
  CheckedScreen screen;
  FuzzKeyboard keyboard(time, decode(data, size));
  km475::testing::RecordingPortIo io;
  km475::SerialDriver serial(io);
  km475::MessageLines messages(screen, keyboard);
  km475::RecordingStorage storage;
  km475::Globals g;
  km475::RunObservers nobody;  // nobody follows a run: RUN does nothing in this target
  km475::Context ctx{screen, keyboard, time, serial, messages, storage, g, nobody};

  km475::Menu menu(screen, keyboard);
  menu.set_wrap(true);
  km475::EditField field(screen, keyboard);
  int start = km475::item::kRun;
  while (true) {
    km475::draw_main_screen(screen, time, g, menu);
    const int chosen = menu.choose(start);
    if (keyboard.stop_requested() || chosen == km475::item::kExit) break;
    start = chosen >= km475::item::kRun ? chosen : km475::item::kRun;
    if (chosen >= km475::item::kFirstEditor) km475::run_editor(ctx, field, chosen);
    require_settings(g);
  }
  require_settings(g);
  return 0;
}
