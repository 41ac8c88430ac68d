// The edit field: leave keys, Esc after a restart, confirm mode, insert mode and its indicator,
// pictures, number fields, the finer editing keys, colours and the cursor.
#include "console/edit_field.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/keys.h"
#include "console/memory_screen.h"
#include "testing/scripted_keyboard.h"
#include "testing/typed_keys.h"
#include "testing/virtual_time.h"

namespace km475 {
namespace {

using testing::ScriptedKeyboard;
using testing::typed;
using testing::operator+;
using testing::VirtualTime;

constexpr int kRow = 10;
constexpr int kCol = 19;

// A field of Value opened on value with the keys pressed, and what it stores and leaves with.
template <typename Value>
struct EditCase {
  const char* name;
  std::string picture;
  Value value;
  bool confirm;
  std::vector<int> keys;
  Value stored;
  int last_key;
};
using TextCase = EditCase<std::string>;
using NumberCase = EditCase<int>;

// Names the case in failure messages.
template <typename Value>
void PrintTo(const EditCase<Value>& c, std::ostream* os) {
  *os << c.name;
}

class EditFieldTest : public ::testing::Test {
 protected:
  void press_all(const std::vector<int>& codes) {
    for (const int code : codes) keys_.press(code);
  }
  // Opens the field through edit with the case's value and keys; the field stores what the case
  // says and leaves on its last key, having read every key.
  template <typename Value, typename Edit>
  void expect_stored_and_left(const EditCase<Value>& c, Edit edit) {
    field_.set_confirm(c.confirm);
    Value value = c.value;
    press_all(c.keys);
    edit(value, c.picture);
    EXPECT_EQ(value, c.stored);
    EXPECT_EQ(keys_.last_key(), c.last_key);
    EXPECT_TRUE(keys_.script_done()) << "the field left before every key was read";
  }

  VirtualTime time_;
  MemoryScreen screen_;
  ScriptedKeyboard keys_{time_, screen_};
  EditField field_{screen_, keys_};
};

std::vector<TextCase> text_cases() {
  using namespace key;
  const std::string name = "NONAME      ";
  const std::string interval = "00/00/01";
  const std::string picture = "99/99/99";
  return {
      // Leave keys.
      {"EnterAtOnceKeepsValue", "", name, false, {kEnter}, name, kEnter},
      {"EnterStoresOverwrittenText", "", name, false, typed("AB") + std::vector{kEnter},
       "ABNAME      ", kEnter},
      {"EscPutsBackOpenedValue", "", name, false, typed("AB") + std::vector{kEsc}, name, kEsc},
      {"PgUpStores", "", name, false, typed("AB") + std::vector{kPgUp}, "ABNAME      ", kPgUp},
      {"PgDnStores", "", name, false, typed("AB") + std::vector{kPgDn}, "ABNAME      ", kPgDn},
      {"CtrlEndStores", "", name, false, typed("AB") + std::vector{kCtrlEnd}, "ABNAME      ",
       kCtrlW},
      {"TypingLastPlaceLeaves", "", name, false, typed("ABCDEFGHIJKL"), "ABCDEFGHIJKL", 'L'},
      {"ConfirmKeepsFullFieldOpen", "", name, true, typed("ABCDEFGHIJKLM") + std::vector{kEnter},
       "ABCDEFGHIJKM", kEnter},
      // Restart keys store and start again from the first place; Esc then puts that back.
      {"UpStoresAndEscPutsBackStored", "", name, false,
       typed("X") + std::vector{kUp} + typed("Y") + std::vector{kEsc}, "XONAME      ", kEsc},
      {"DownRestartsAtFirstPlace", "", name, false,
       typed("AB") + std::vector{kDown} + typed("Z") + std::vector{kEnter}, "ZBNAME      ", kEnter},
      {"TabRestarts", "", name, false, typed("X") + std::vector{kTab, kEsc}, "XONAME      ", kEsc},
      {"ShiftTabRestarts", "", name, false, typed("X") + std::vector{kShiftTab, kEsc},
       "XONAME      ", kEsc},
      {"CtrlHomeRestarts", "", name, false, typed("X") + std::vector{kCtrlHome, kEsc},
       "XONAME      ", kEsc},
      // Insert mode.
      {"InsertShiftsTheRest", "", name, false,
       std::vector{kIns} + typed("AB") + std::vector{kEnter}, "ABNONAME    ", kEnter},
      // Finer keys.
      {"RightMovesOn", "", name, false,
       std::vector{kRight, kRight} + typed("X") + std::vector{kEnter}, "NOXAME      ", kEnter},
      {"LeftStopsAtFirstPlace", "", name, false,
       std::vector{kLeft} + typed("X") + std::vector{kEnter}, "XONAME      ", kEnter},
      {"EndGoesAfterText", "", name, false, std::vector{kEnd} + typed("X") + std::vector{kEnter},
       "NONAMEX     ", kEnter},
      {"HomeGoesToFirstPlace", "", name, false,
       typed("AB") + std::vector{kHome} + typed("C") + std::vector{kEnter}, "CBNAME      ", kEnter},
      {"BackspaceDeletesBefore", "", name, false, std::vector{kEnd, kBackspace, kEnter},
       "NONAM       ", kEnter},
      {"DelDeletesUnder", "", name, false, std::vector{kDel, kEnter}, "ONAME       ", kEnter},
      {"CtrlYBlanksTheRest", "", name, false, std::vector{kRight, kRight, kCtrlY, kEnter},
       "NO          ", kEnter},
      {"EightBitCharacterIsTaken", "", name, false, std::vector{0xB5, kEnter}, "\xB5ONAME      ",
       kEnter},
      {"FunctionKeyIsIgnored", "", name, false, std::vector{kF1, kEnter}, name, kEnter},
      // The picture "99/99/99".
      {"PictureFillsAndLeaves", picture, interval, false, typed("000010"), "00/00/10", '0'},
      {"PictureSkipsSlashes", picture, interval, false, typed("123") + std::vector{kEnter},
       "12/30/01", kEnter},
      {"PictureRefusesLetters", picture, interval, false, typed("a-") + std::vector{kEnter},
       interval, kEnter},
      {"PictureRightSkipsSlash", picture, interval, false,
       std::vector{kRight, kRight} + typed("5") + std::vector{kEnter}, "00/50/01", kEnter},
      {"PictureInsertStaysInPair", picture, "12/34/56", false,
       std::vector{kIns} + typed("9") + std::vector{kEnter}, "91/34/56", kEnter},
      {"PictureConfirmKeepsFullFieldOpen", picture, interval, true,
       typed("0000109") + std::vector{kEnter}, "00/00/19", kEnter},
      {"PictureShortValueIsFilledWithBlanks", picture, "", false, std::vector{kEnter}, "  /  /  ",
       kEnter},
  };
}

class EditTextTest : public EditFieldTest, public ::testing::WithParamInterface<TextCase> {};

// The keys leave the text field with the expected stored text and last key.
TEST_P(EditTextTest, StoresAndLeavesAsTheKeysSay) {
  expect_stored_and_left(GetParam(), [this](std::string& value, const std::string& picture) {
    field_.edit_text(kRow, kCol, value, picture);
  });
}

INSTANTIATE_TEST_SUITE_P(Keys, EditTextTest, ::testing::ValuesIn(text_cases()),
                         [](const auto& test) { return std::string(test.param.name); });

std::vector<NumberCase> number_cases() {
  using namespace key;
  return {
      {"EnterAtOnceKeepsNumber", "99999", 1, false, {kEnter}, 1, kEnter},
      {"FirstDigitClearsOldNumber", "99999", 1, false, typed("5") + std::vector{kEnter}, 5, kEnter},
      {"FiveDigitsFillAndLeave", "99999", 1, false, typed("30000"), 30000, '0'},
      {"MinusSignIsTaken", "99999", 1, false, typed("-5") + std::vector{kEnter}, -5, kEnter},
      {"PlusSignIsTaken", "99999", 1, false, typed("+7") + std::vector{kEnter}, 7, kEnter},
      {"PointAndCommaEnterNothing", "99999", 1, false, typed("1.5,0") + std::vector{kEnter}, 150,
       kEnter},
      {"LettersEnterNothing", "99999", 1, false, typed("x") + std::vector{kEnter}, 1, kEnter},
      {"EscPutsBackNumber", "99999", 1, false, typed("42") + std::vector{kEsc}, 1, kEsc},
      {"EscAfterRestartPutsBackStored", "99999", 1, false,
       typed("42") + std::vector{kUp} + typed("7") + std::vector{kEsc}, 42, kEsc},
      {"MovingFirstKeepsOldDigits", "99999", 12, false, std::vector{kEnd, kBackspace, kEnter}, 1,
       kEnter},
      {"TooWideNumberKeptWhenUntouched", "99999", 123456, false, {kEnter}, 123456, kEnter},
      {"OneDigitLeavesWhenTyped", "9", 1, false, typed("5"), 5, '5'},
      {"ConfirmKeepsOneDigitOpen", "9", 1, true, typed("5") + std::vector{kEnter}, 5, kEnter},
      {"ConfirmNextDigitReplaces", "9", 1, true, typed("53") + std::vector{kEnter}, 3, kEnter},
      {"ConfirmMinusAloneIsZero", "9", 1, true, typed("-") + std::vector{kEnter}, 0, kEnter},
      {"ConfirmPgDnLeaves", "9", 1, true, typed("2") + std::vector{kPgDn}, 2, kPgDn},
      {"ConfirmDownRestarts", "9", 1, true,
       typed("2") + std::vector{kDown} + typed("3") + std::vector{kEsc}, 2, kEsc},
  };
}

class EditNumberTest : public EditFieldTest, public ::testing::WithParamInterface<NumberCase> {};

// The keys leave the number field with the expected stored number and last key.
TEST_P(EditNumberTest, StoresAndLeavesAsTheKeysSay) {
  expect_stored_and_left(GetParam(), [this](int& value, const std::string& picture) {
    field_.edit_number(kRow, kCol, value, picture);
  });
}

INSTANTIATE_TEST_SUITE_P(Keys, EditNumberTest, ::testing::ValuesIn(number_cases()),
                         [](const auto& test) { return std::string(test.param.name); });

// While open the field is highlighted, the cursor visible on the first typeable place; on
// leaving it shows the value in normal colours and the cursor rests at row 23, column 0.
TEST_F(EditFieldTest, HighlightAndCursorWhileOpenAndAfter) {
  std::string value = "00/00/01";
  MemoryScreen open;
  MemoryScreen after_two_digits;
  time_.schedule(0.5, [&] { open = screen_; });
  time_.schedule(1.5, [&] { after_two_digits = screen_; });
  keys_.press_at(1.0, '1').press_at(1.0, '2').press_at(2.0, key::kEnter);
  screen_.set_cursor_visible(false);
  field_.edit_text(11, 19, value, "99/99/99");
  for (int col = 19; col < 27; ++col) EXPECT_EQ(open.colour_at(11, col), Colour::kHighlight) << col;
  EXPECT_EQ(open.text_at(11, 19, 8), "00/00/01");
  EXPECT_TRUE(open.cursor_visible());
  EXPECT_EQ(open.cursor_row(), 11);
  EXPECT_EQ(open.cursor_col(), 19);
  EXPECT_EQ(after_two_digits.cursor_col(), 22) << "the cursor skips the '/'";
  EXPECT_EQ(screen_.text_at(11, 19, 8), "12/00/01");
  EXPECT_EQ(screen_.colour_at(11, 19), Colour::kNormal);
  EXPECT_FALSE(screen_.cursor_visible()) << "visibility as before the field";
  EXPECT_EQ(screen_.cursor_row(), 23);
  EXPECT_EQ(screen_.cursor_col(), 0);
}

// A number field shows its number right-aligned in the picture's width.
TEST_F(EditFieldTest, NumberShownRightAligned) {
  int value = 42;
  MemoryScreen open;
  time_.schedule(0.5, [&] { open = screen_; });
  keys_.press_at(1.0, key::kEnter);
  field_.edit_number(12, 19, value, "99999");
  EXPECT_EQ(open.text_at(12, 19, 5), "   42");
  EXPECT_EQ(open.cursor_col(), 19);
  EXPECT_EQ(screen_.text_at(12, 19, 5), "   42");
}

// Opening a field shows three blanks at row 0, column 60 in overwrite mode; Ins shows "Ins",
// and the mode stays for the next field, which shows "Ins" when it opens.
TEST_F(EditFieldTest, InsertIndicatorFollowsTheModeAcrossFields) {
  screen_.write(0, 60, "xxx");
  std::string value = "NONAME      ";
  MemoryScreen opened;
  MemoryScreen after_ins;
  time_.schedule(0.5, [&] { opened = screen_; });
  time_.schedule(1.5, [&] { after_ins = screen_; });
  keys_.press_at(1.0, key::kIns).press_at(2.0, key::kEnter);
  field_.edit_text(kRow, kCol, value);
  EXPECT_EQ(opened.text_at(0, 60, 3), "   ");
  EXPECT_EQ(after_ins.text_at(0, 60, 3), "Ins");
  EXPECT_TRUE(field_.insert_mode());

  screen_.write(0, 60, "xxx");
  int number = 1;
  MemoryScreen second;
  time_.schedule(2.5, [&] { second = screen_; });
  keys_.press_at(3.0, key::kIns).press_at(3.0, key::kEnter);
  field_.edit_number(kRow, kCol, number, "99999");
  EXPECT_EQ(second.text_at(0, 60, 3), "Ins");
  EXPECT_FALSE(field_.insert_mode());
  EXPECT_EQ(screen_.text_at(0, 60, 3), "   ");
}

// A stop request leaves the field at once as Esc does, storing nothing.
TEST_F(EditFieldTest, StopRequestLeavesAsEsc) {
  std::string value = "NONAME      ";
  keys_.press_at(1.0, 'Q').stop_at(2.0, 15);
  field_.edit_text(kRow, kCol, value);
  EXPECT_EQ(value, "NONAME      ");
  EXPECT_EQ(keys_.last_key(), key::kEsc);
}

}  // namespace
}  // namespace km475
