// The field buffer: which characters each place takes, and that deleting and inserting move only
// the characters of the run of typeable places around the cursor.
#include "console/field_buffer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace km475 {
namespace {

using Typed = FieldBuffer::Typed;

// The places of the picture "99/99/99".
std::vector<PlaceKind> date_places() {
  using enum PlaceKind;
  return {kDigit, kDigit, kFixed, kDigit, kDigit, kFixed, kDigit, kDigit};
}

struct AcceptCase {
  PlaceKind kind;
  int code;
  bool accepted;
};

// Names the case in failure messages.
void PrintTo(const AcceptCase& c, std::ostream* os) {
  *os << "kind " << static_cast<int>(c.kind) << " code " << c.code;
}

class FieldBufferAcceptTest : public ::testing::TestWithParam<AcceptCase> {};

// A place takes exactly the characters of its kind.
TEST_P(FieldBufferAcceptTest, PlaceTakesOnlyItsCharacters) {
  const AcceptCase& c = GetParam();
  FieldBuffer buffer({c.kind, c.kind}, "  ");
  EXPECT_EQ(buffer.type(c.code, false) != Typed::kRefused, c.accepted) << "code " << c.code;
}

INSTANTIATE_TEST_SUITE_P(Kinds, FieldBufferAcceptTest,
                         ::testing::Values(AcceptCase{PlaceKind::kDigit, '0', true},
                                           AcceptCase{PlaceKind::kDigit, '9', true},
                                           AcceptCase{PlaceKind::kDigit, '-', false},
                                           AcceptCase{PlaceKind::kDigit, 'a', false},
                                           AcceptCase{PlaceKind::kDigitOrSign, '+', true},
                                           AcceptCase{PlaceKind::kDigitOrSign, '-', true},
                                           AcceptCase{PlaceKind::kDigitOrSign, '.', false},
                                           AcceptCase{PlaceKind::kDigitOrSign, ',', false},
                                           AcceptCase{PlaceKind::kAnyCharacter, ' ', true},
                                           AcceptCase{PlaceKind::kAnyCharacter, 255, true},
                                           AcceptCase{PlaceKind::kAnyCharacter, 31, false},
                                           AcceptCase{PlaceKind::kAnyCharacter, 271, false}));

// The cursor starts on the first typeable place and skips fixed places both ways.
TEST(FieldBufferTest, CursorSkipsFixedPlaces) {
  FieldBuffer buffer({PlaceKind::kFixed, PlaceKind::kDigit, PlaceKind::kFixed, PlaceKind::kDigit},
                     "(1)2");
  EXPECT_EQ(buffer.cursor_place(), 1);
  buffer.right();
  EXPECT_EQ(buffer.cursor_place(), 3);
  buffer.right();
  EXPECT_EQ(buffer.cursor_place(), 4) << "after the last place";
  buffer.right();
  EXPECT_EQ(buffer.cursor_place(), 4) << "stays after the last place";
  EXPECT_EQ(buffer.type('5', false), Typed::kRefused);
  buffer.left();
  buffer.left();
  buffer.left();
  EXPECT_EQ(buffer.cursor_place(), 1) << "stays on the first place";
}

// Typing fills the places in order and reports the last one; fixed characters stay.
TEST(FieldBufferTest, TypingReportsTheLastPlace) {
  FieldBuffer buffer(date_places(), "00/00/01");
  for (const char c : std::string("12345")) EXPECT_EQ(buffer.type(c, false), Typed::kMoved);
  EXPECT_EQ(buffer.type('6', false), Typed::kFilledLast);
  EXPECT_EQ(buffer.text(), "12/34/56");
  EXPECT_EQ(buffer.cursor_place(), 7);
}

// Inserting shifts only the pair under the cursor; its last digit drops out.
TEST(FieldBufferTest, InsertStaysWithinItsRun) {
  FieldBuffer buffer(date_places(), "12/34/56");
  buffer.right();
  buffer.right();
  EXPECT_EQ(buffer.type('9', true), Typed::kMoved);
  EXPECT_EQ(buffer.text(), "12/93/56");
}

// Del pulls the rest of the run left; Backspace deletes before the cursor, across a fixed place.
TEST(FieldBufferTest, DeletingStaysWithinItsRun) {
  FieldBuffer buffer(date_places(), "12/34/56");
  buffer.right();
  buffer.right();
  buffer.del();
  EXPECT_EQ(buffer.text(), "12/4 /56");
  buffer.backspace();
  EXPECT_EQ(buffer.text(), "1 /4 /56");
  EXPECT_EQ(buffer.cursor_place(), 1);
}

// End goes after the last non-blank character, after the field when it is full; Backspace
// there deletes the last character.
TEST(FieldBufferTest, EndGoesAfterTheLastCharacter) {
  const std::vector<PlaceKind> free(6, PlaceKind::kAnyCharacter);
  FieldBuffer partly(free, "AB C  ");
  partly.end();
  EXPECT_EQ(partly.cursor_place(), 4);
  FieldBuffer full(free, "ABCDEF");
  full.end();
  EXPECT_EQ(full.cursor_place(), 6);
  full.backspace();
  EXPECT_EQ(full.text(), "ABCDE ");
  FieldBuffer blank(free, "      ");
  blank.end();
  EXPECT_EQ(blank.cursor_place(), 0);
}

// clear_rest blanks from the cursor on; clear_all blanks everything and goes home.
TEST(FieldBufferTest, ClearingKeepsFixedCharacters) {
  FieldBuffer buffer(date_places(), "12/34/56");
  buffer.right();
  buffer.right();
  buffer.clear_rest();
  EXPECT_EQ(buffer.text(), "12/  /  ");
  buffer.clear_all();
  EXPECT_EQ(buffer.text(), "  /  /  ");
  EXPECT_TRUE(buffer.at_first_place());
}

// A field without typeable places refuses every character and keeps its text.
TEST(FieldBufferTest, FieldWithoutPlacesRefusesTyping) {
  FieldBuffer buffer({}, "ignored");
  EXPECT_EQ(buffer.type('a', false), Typed::kRefused);
  buffer.backspace();
  buffer.del();
  EXPECT_EQ(buffer.text(), "");
  EXPECT_EQ(buffer.cursor_place(), 0);
}

}  // namespace
}  // namespace km475
