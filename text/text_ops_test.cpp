// The text operations: token position, window (with start 0 and negative starts), trimming and
// number reading, each as a table of cases.
#include "text/text_ops.h"

#include <gtest/gtest.h>

namespace km475::text {
namespace {

// position() is 1-based, exact, case-sensitive and finds the first occurrence.
TEST(TextPosition, FindsFirstExactOccurrence) {
  EXPECT_EQ(position("110.0V 2.345A", "V"), 6);
  EXPECT_EQ(position("1.0WT\n2.0WT\n", "WT"), 4);
  EXPECT_EQ(position("abc", "B"), 0);
  EXPECT_EQ(position("", "Hz"), 0);
  EXPECT_EQ(position("Hz", "Hz"), 1);
}

struct WindowCase {
  const char* text;
  int start;
  int length;
  const char* expected;
};

class TextWindow : public ::testing::TestWithParam<WindowCase> {};

// window() follows the start and length rules, including start 0 and negative starts.
TEST_P(TextWindow, CutsAsTheRuleSays) {
  const auto& c = GetParam();
  EXPECT_EQ(window(c.text, c.start, c.length), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextWindow,
    ::testing::Values(WindowCase{"abcdef", 2, 3, "bcd"}, WindowCase{"abcdef", 1, 6, "abcdef"},
                      WindowCase{"abcdef", 4, 10, "def"},  // cut short at the end
                      WindowCase{"abcdef", 0, 2, "ab"},    // start 0 counts as 1
                      WindowCase{"abcdef", -2, 5, "ef"},   // two before the end
                      WindowCase{"abcdef", -6, 3, "abc"},  // k equal to the size
                      WindowCase{"abcdef", -9, 3, "abc"},  // k beyond the size
                      WindowCase{"abcdef", 7, 3, ""},      // past the end
                      WindowCase{"abcdef", 2, 0, ""},      // no length
                      WindowCase{"abcdef", 2, -1, ""}, WindowCase{"", -1, 3, ""},
                      WindowCase{"", 0, 3, ""}));

// trim() removes leading blanks, tabs, CRs, LFs and trailing blanks only.
TEST(TextTrim, RemovesLeadingWhitespaceAndTrailingBlanks) {
  EXPECT_EQ(trim(" \t\r\n ?S  "), "?S");
  EXPECT_EQ(trim("a b  "), "a b");
  EXPECT_EQ(trim("ab\r\n"), "ab\r\n");  // trailing CR/LF stay
  EXPECT_EQ(trim("ab\t "), "ab\t");
  EXPECT_EQ(trim("   "), "");
  EXPECT_EQ(trim(""), "");
}

// read_number() reads sign, digits and one point, stopping at the first other byte.
TEST(TextReadNumber, ReadsLeadingNumber) {
  EXPECT_DOUBLE_EQ(read_number("  271.4 W"), 271.4);
  EXPECT_DOUBLE_EQ(read_number("-12.5"), -12.5);
  EXPECT_DOUBLE_EQ(read_number("+7"), 7.0);
  EXPECT_DOUBLE_EQ(read_number("1.2.3"), 1.2);
  EXPECT_DOUBLE_EQ(read_number("09x"), 9.0);
  EXPECT_DOUBLE_EQ(read_number(".5"), 0.5);
  EXPECT_DOUBLE_EQ(read_number("OVER"), 0.0);
  EXPECT_DOUBLE_EQ(read_number(""), 0.0);
  EXPECT_DOUBLE_EQ(read_number("-"), 0.0);
  EXPECT_DOUBLE_EQ(read_number("- 5"), 0.0);
}

// right_aligned() pads with blanks in front up to the width and never cuts a number.
TEST(TextRightAligned, PadsInFrontAndNeverCuts) {
  EXPECT_EQ(right_aligned(7, 5), "    7");
  EXPECT_EQ(right_aligned(30000, 5), "30000");
  EXPECT_EQ(right_aligned(123456, 5), "123456");
  EXPECT_EQ(right_aligned(-3, 5), "   -3");
  EXPECT_EQ(right_aligned(2400, 4), "2400");
  EXPECT_EQ(right_aligned(0, 1), "0");
  EXPECT_EQ(right_aligned(12, 0), "12");
  EXPECT_EQ(right_aligned(std::string_view("0.5"), 5), "  0.5");
  EXPECT_EQ(right_aligned(std::string_view("1234.5"), 5), "1234.5");
  EXPECT_EQ(right_aligned(std::string_view(""), 2), "  ");
}

// printable() writes every byte outside 0x20..0x7E as "?", one for one, and keeps the rest.
TEST(TextPrintable, ControlAndHighBytesBecomeQuestionMarks) {
  using namespace std::string_literals;
  EXPECT_EQ(printable(" 110.0V ~!"), " 110.0V ~!");  // 0x20 and 0x7E are the ends kept
  EXPECT_EQ(printable("\x1b]0;owned\x07"), "?]0;owned?");
  EXPECT_EQ(printable("1\r\n2\t3"), "1??2?3");
  EXPECT_EQ(printable("\x1f\x7f\x80\xa4\xff"s), "?????");
  EXPECT_EQ(printable("1\0002"s), "1?2");
  EXPECT_EQ(printable(""), "");
}

}  // namespace
}  // namespace km475::text
