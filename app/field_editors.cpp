/*
 * Lets the user type a setting into an edit field and asks again until the value passes its check.
 * The editors share one pattern: run the field, redraw the place, look at the key that ended it,
 * and open the field again unless that key or a stop request ends the edit. A bad value is
 * reported and edited again, but under a stop request the old setting is kept instead. File name
 * and port are edited in a copy; interval and record count are edited in ctx.g itself and have to
 * be put back.
 */
#include "app/field_editors.h"

#include <string>
#include <string_view>

#include "console/keys.h"
#include "console/message_lines.h"
#include "core/report_error.h"
#include "core/screen_layout.h"
#include "core/texts.h"
#include "text/text_ops.h"

namespace km475 {
namespace {

constexpr std::size_t kFileNameWidth = 12;
constexpr std::string_view kIntervalPicture = "99/99/99";
constexpr std::string_view kRecordCountPicture = "99999";
constexpr std::string_view kPortPicture = "9";
// The picture and the layout width have to agree, as the redrawn number is aligned to the layout
// width over the field that the picture opened.
static_assert(kRecordCountPicture.size() == layout::kRecordCountWidth);
static_assert(kPortPicture.size() == layout::kPortWidth);

constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;
constexpr int kHoursAt = 1;  // 1-based positions of the pairs in "HH/MM/SS"
constexpr int kMinutesAt = 4;
constexpr int kSecondsAt = 7;
constexpr int kPairLength = 2;

constexpr int kMaxRecordCount = 30000;
constexpr int kFirstPort = 1;
constexpr int kLastPort = 4;

bool ends_check(int key_code) { return key_code == key::kEsc || key_code == key::kEnter; }

std::string blanks(std::size_t count) { return std::string(count, ' '); }

std::string without_trailing_blanks(const std::string& text) {
  // For a text of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
  // empty.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// H * 3600 + M * 60 + S of an "HH/MM/SS" text, each pair read as a decimal number.
int interval_seconds(const std::string& text) {
  auto pair = [&text](int at) {
    return static_cast<int>(text::read_number(text::window(text, at, kPairLength)));
  };
  // "01/02/03" gives 1 * 3600 + 2 * 60 + 3 = 3723.
  return pair(kHoursAt) * kSecondsPerHour + pair(kMinutesAt) * kSecondsPerMinute + pair(kSecondsAt);
}

// Turns confirm mode on for the life of the COM editor, off on every way out.
class ConfirmMode {
 public:
  explicit ConfirmMode(EditField& field) : field_(field) { field_.set_confirm(true); }
  ~ConfirmMode() { field_.set_confirm(false); }
  // Not copyable, as the destructor of a copy would turn confirm mode off while the editor still
  // runs.
  ConfirmMode(const ConfirmMode&) = delete;
  ConfirmMode& operator=(const ConfirmMode&) = delete;

 private:
  EditField& field_;
};

}  // namespace

// Steps index by the key already read, without waiting, and stops at 1 and at count where KSCROLL
// goes round. With count 3, Enter steps from 1 to 2 to 3 and then gives 0, while Esc gives -1 at
// once.
void KCONTROL(const Keyboard& keyboard, EditorState& state, int count, int& index) {
  state.LK = keyboard.last_key();
  switch (state.LK) {
    case key::kEsc:
      index = -1;
      break;
    case key::kUp:
      if (index != 1) index = index - 1;
      break;
    case key::kDown:
      if (index != count) index = index + 1;
      break;
    case key::kEnter:
      index = index == count ? 0 : index + 1;
      break;
    default:
      if (index != count) index = index + 1;
      break;
  }
}

void edit_file_name(Context& ctx, EditField& field, EditorState& state) {
  state.NFNAME = ctx.g.FNAME;
  // The working copy is filled up to 12 places; FNAME itself is stored trimmed.
  if (state.NFNAME.size() < kFileNameWidth)
    state.NFNAME.append(kFileNameWidth - state.NFNAME.size(), ' ');
  while (true) {
    field.edit_text(layout::kFileName.row, layout::kFileName.col, state.NFNAME);
    layout::write_at(ctx.screen, layout::kFileName, blanks(kFileNameWidth));
    state.KD = ctx.keyboard.last_key();
    const bool stopped = ctx.keyboard.stop_requested();
    if (!stopped && !ends_check(state.KD)) continue;
    if (state.NFNAME.find_first_not_of(' ') == std::string::npos) {
      if (stopped) return;  // the name stays as it was
      report_error(ctx, texts::kFileNameFormatError);
      continue;
    }
    ctx.g.FNAME = text::trim(state.NFNAME);
    layout::write_at(ctx.screen, layout::kFileName, ctx.g.FNAME);
    return;
  }
}

void edit_interval(Context& ctx, EditField& field, EditorState& state) {
  // ITVAL_STR is edited in place, so the old text is saved for a stop that finds a zero interval.
  const std::string at_start = ctx.g.ITVAL_STR;
  while (true) {
    field.edit_text(layout::kInterval.row, layout::kInterval.col, ctx.g.ITVAL_STR,
                    kIntervalPicture);
    // Blanks clear the whole field first, as the text written next may be shorter.
    layout::write_at(ctx.screen, layout::kInterval, blanks(kIntervalPicture.size()));
    layout::write_at(ctx.screen, layout::kInterval, without_trailing_blanks(ctx.g.ITVAL_STR));
    state.KD = ctx.keyboard.last_key();
    const bool stopped = ctx.keyboard.stop_requested();
    if (!stopped && !ends_check(state.KD)) continue;
    const int seconds = interval_seconds(ctx.g.ITVAL_STR);
    if (seconds == 0) {
      if (stopped) {
        ctx.g.ITVAL_STR = at_start;  // ITVAL_VAL still matches it
        return;
      }
      report_error(ctx, texts::kDataOutOfRange);
      continue;
    }
    // Set only after the check, so a zero interval does not reach ITVAL_VAL.
    ctx.g.ITVAL_VAL = seconds;
    return;
  }
}

void edit_record_count(Context& ctx, EditField& field, EditorState& state) {
  const int at_start = ctx.g.TCNT_VAL;
  while (true) {
    field.edit_number(layout::kRecordCount.row, layout::kRecordCount.col, ctx.g.TCNT_VAL,
                      kRecordCountPicture);
    layout::write_at(ctx.screen, layout::kRecordCount,
                     text::right_aligned(ctx.g.TCNT_VAL, layout::kRecordCountWidth));
    state.KD = ctx.keyboard.last_key();
    const bool stopped = ctx.keyboard.stop_requested();
    if (!stopped && !ends_check(state.KD)) continue;
    // The picture has room for 99999, so the upper limit needs its own check: 30000 passes and
    // 30001 does not.
    if (ctx.g.TCNT_VAL == 0 || ctx.g.TCNT_VAL > kMaxRecordCount) {
      if (stopped) {
        ctx.g.TCNT_VAL = at_start;
        return;
      }
      report_error(ctx, texts::kDataOutOfRange);
      continue;
    }
    return;
  }
}

void edit_port(Context& ctx, EditField& field, EditorState& state) {
  const ConfirmMode confirm(field);
  state.COMP = ctx.g.COM;
  // There is a single step. From 1, with count 1, Enter gives 0 and Esc gives -1, and both lead on
  // to the range check; Up and Down leave it at 1 and the field opens again.
  state.MM = 1;
  while (true) {
    field.edit_number(layout::kPort.row, layout::kPort.col, state.COMP, kPortPicture);
    layout::write_at(ctx.screen, layout::kPort,
                     text::right_aligned(state.COMP, layout::kPortWidth));
    KCONTROL(ctx.keyboard, state, 1, state.MM);
    const bool stopped = ctx.keyboard.stop_requested();
    if (!stopped && state.MM > 0) continue;
    if (state.COMP < kFirstPort || state.COMP > kLastPort) {
      if (stopped) return;  // the port stays as it was
      ctx.g.ERRSTR = texts::kPortOutOfRange;
      ctx.messages.STATUSDP(ctx.g.ERRSTR);
      continue;
    }
    ctx.g.COM = state.COMP;
    return;
  }
}

}  // namespace km475
