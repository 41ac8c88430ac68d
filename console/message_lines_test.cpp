// The message line (DPTIM) and the status line (STATUSDP): the filled-out 79-column line, the
// colours, the bell, the waits in virtual time, and the rows and cursor left behind.
#include "console/message_lines.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/keys.h"
#include "console/memory_screen.h"
#include "core/texts.h"
#include "testing/scripted_keyboard.h"
#include "testing/virtual_time.h"

namespace km475 {
namespace {

using testing::ScriptedKeyboard;
using testing::VirtualTime;

constexpr int kMessageRow = 24;
constexpr int kStatusRow = 23;
constexpr char kMarker = '#';  // stands in column 79 before a message, which must not touch it

class MessageLinesTest : public ::testing::Test {
 protected:
  // Keeps a copy of the screen as it stands half a second into the wait.
  void snapshot_during_wait() {
    time_.schedule(0.5, [this] { during_ = screen_; });
  }

  VirtualTime time_;
  MemoryScreen screen_;
  ScriptedKeyboard keys_{time_, screen_};
  MessageLines messages_{screen_, keys_};
  std::optional<MemoryScreen> during_;
};

struct LayoutCase {
  const char* name;
  std::string text;
  std::string shown;  // the 79 bytes of columns 0 to 78
};

std::string blanks(std::size_t count) { return std::string(count, ' '); }

// Cases: the 74-byte text, the empty text, the Big5 status text and longer texts, which are cut
// to 74 bytes without splitting a Big5 character.
std::vector<LayoutCase> layout_cases() {
  const std::string full(74, 'x');
  const std::string big5(texts::kPortOutOfRange);
  // 73 ASCII bytes then a Big5 pair: the pair would straddle column 78/79, so it is left out.
  const std::string straddling = std::string(73, 'y') + "\xa5\x58" + "zz";
  return {
      {"SeventyFourBytes", full, blanks(5) + full},
      {"Empty", "", blanks(79)},
      {"Big5StatusText", big5, blanks(5) + big5 + blanks(31)},
      {"LongerTextIsCut", std::string(90, 'w'), blanks(5) + std::string(74, 'w')},
      {"LongerTextKeepsBig5Whole", straddling, blanks(5) + std::string(73, 'y') + " "},
  };
}

class MessageLayoutTest : public MessageLinesTest,
                          public ::testing::WithParamInterface<LayoutCase> {
 protected:
  // During the wait, row holds the case's 79 bytes in colour and column 79 still its marker.
  void expect_filled_out(int row, Colour colour) {
    ASSERT_TRUE(during_.has_value());
    EXPECT_EQ(during_->text_at(row, 0, 79), GetParam().shown);
    for (int col = 0; col < 79; ++col) {
      EXPECT_EQ(during_->colour_at(row, col), colour) << "column " << col;
    }
    EXPECT_EQ(during_->cell(row, 79).byte, kMarker);
  }
};

// DPTIM shows the filled-out line on row 24 in the message colour and leaves column 79 alone.
TEST_P(MessageLayoutTest, MessageLineIsFilledOutToColumn78) {
  screen_.write(kMessageRow, 79, std::string(1, kMarker));
  snapshot_during_wait();
  messages_.DPTIM(GetParam().text);
  ASSERT_NO_FATAL_FAILURE(expect_filled_out(kMessageRow, Colour::kMessage));
  EXPECT_EQ(during_->colour_at(kMessageRow, 79), Colour::kNormal);
}

// STATUSDP shows the same filled-out line on row 23 in black on white.
TEST_P(MessageLayoutTest, StatusLineIsFilledOutToColumn78) {
  screen_.write(kStatusRow, 79, std::string(1, kMarker));
  snapshot_during_wait();
  keys_.press_at(1.0, 'a');
  messages_.STATUSDP(GetParam().text);
  ASSERT_NO_FATAL_FAILURE(expect_filled_out(kStatusRow, Colour::kHighlight));
}

INSTANTIATE_TEST_SUITE_P(Texts, MessageLayoutTest, ::testing::ValuesIn(layout_cases()),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// Without a key the message stands for three seconds of virtual time.
TEST_F(MessageLinesTest, MessageTimesOutAfterThreeSeconds) {
  messages_.DPTIM(texts::kDiskWriteError);
  EXPECT_DOUBLE_EQ(time_.monotonic(), 3.0);
}

class MessageKeyTest : public MessageLinesTest, public ::testing::WithParamInterface<int> {};

// Any key (NUL, code 0, included) ends the message at once and is not seen by the next read.
TEST_P(MessageKeyTest, KeyEndsMessageAndIsSwallowed) {
  keys_.press_at(1.25, GetParam());
  messages_.DPTIM(texts::kDiskWriteError);
  EXPECT_DOUBLE_EQ(time_.monotonic(), 1.25);
  EXPECT_EQ(keys_.poll_key(0.1), key::kNone);
}

INSTANTIATE_TEST_SUITE_P(Keys, MessageKeyTest, ::testing::Values('q', key::kNul, key::kF1));

// The message sounds the bell once, hides the cursor while it stands, and leaves row 24 blank
// with the cursor visible at row 24, column 0 even when the caller had hidden it.
TEST_F(MessageLinesTest, MessageLeavesBlankRowAndVisibleCursor) {
  screen_.set_cursor_visible(false);
  screen_.move_cursor(7, 19);
  snapshot_during_wait();
  messages_.DPTIM(texts::kCommunicationError);
  ASSERT_TRUE(during_.has_value());
  EXPECT_FALSE(during_->cursor_visible());
  EXPECT_EQ(during_->bells(), 1);
  EXPECT_EQ(screen_.bells(), 1);
  EXPECT_EQ(screen_.row_text(kMessageRow), blanks(80));
  for (int col = 0; col < 80; ++col)
    EXPECT_EQ(screen_.colour_at(kMessageRow, col), Colour::kNormal);
  EXPECT_TRUE(screen_.cursor_visible());
  EXPECT_EQ(screen_.cursor_row(), kMessageRow);
  EXPECT_EQ(screen_.cursor_col(), 0);
}

// The status line sounds the bell, waits without a time-out for the key, and leaves rows 22 and
// 23 blank with the cursor visible at row 23, column 0; the rows above stay as they were.
TEST_F(MessageLinesTest, StatusLeavesBlankRowsAndVisibleCursor) {
  screen_.write(21, 0, "above");
  screen_.write(22, 0, "row 22 text");
  screen_.set_cursor_visible(false);
  snapshot_during_wait();
  keys_.press_at(40.0, 'k');
  messages_.STATUSDP(texts::kPortOutOfRange);
  ASSERT_TRUE(during_.has_value());
  EXPECT_FALSE(during_->cursor_visible());
  EXPECT_DOUBLE_EQ(time_.monotonic(), 40.0);
  EXPECT_EQ(screen_.bells(), 1);
  EXPECT_EQ(screen_.row_text(22), blanks(80));
  EXPECT_EQ(screen_.row_text(kStatusRow), blanks(80));
  for (int col = 0; col < 80; ++col) EXPECT_EQ(screen_.colour_at(kStatusRow, col), Colour::kNormal);
  EXPECT_EQ(screen_.text_at(21, 0, 5), "above");
  EXPECT_TRUE(screen_.cursor_visible());
  EXPECT_EQ(screen_.cursor_row(), kStatusRow);
  EXPECT_EQ(screen_.cursor_col(), 0);
}

struct StatusResultCase {
  int code;
  char result;
};

class StatusResultTest : public MessageLinesTest,
                         public ::testing::WithParamInterface<StatusResultCase> {};

// STATUSDP answers the key's character for codes 32 to 126 and the character 0 otherwise.
TEST_P(StatusResultTest, AnswersPrintableCharacterOrZero) {
  keys_.press(GetParam().code);
  EXPECT_EQ(messages_.STATUSDP(texts::kPortOutOfRange), std::string(1, GetParam().result));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, StatusResultTest,
    ::testing::Values(StatusResultCase{'a', 'a'}, StatusResultCase{'Z', 'Z'},
                      StatusResultCase{'7', '7'}, StatusResultCase{' ', ' '},
                      StatusResultCase{'~', '~'}, StatusResultCase{key::kUp, '\0'},
                      StatusResultCase{key::kRight, '\0'}, StatusResultCase{key::kF1, '\0'},
                      StatusResultCase{key::kEnter, '\0'}, StatusResultCase{key::kEsc, '\0'},
                      StatusResultCase{127, '\0'}, StatusResultCase{key::kNul, '\0'}));

}  // namespace
}  // namespace km475
