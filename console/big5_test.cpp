#include "console/big5.h"

#include <gtest/gtest.h>

#include <string>

#include "core/texts.h"

namespace km475 {
namespace {

class Big5Test : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(decoder.available()) << "iconv has no BIG5 converter"; }
  Big5Decoder decoder;
};

// The status message of the port editor reads as its Chinese characters in UTF-8.
TEST_F(Big5Test, PortOutOfRangeTextConvertsToItsChineseCharacters) {
  EXPECT_EQ(big5_to_utf8(texts::kPortOutOfRange, decoder),
            " << \u8f38\u5165\u8cc7\u6599\u8d85\u51fa\u7bc4\u570d >>  "
            "\u8acb\u6309\u4efb\u4f55\u9375\u8fd4\u56de....");
}

// Its 43 bytes take 43 columns: 15 characters of two columns and 13 of one.
TEST_F(Big5Test, PortOutOfRangeTextTakesOneColumnPerByte) {
  const auto glyphs = decoder.glyphs(texts::kPortOutOfRange);
  int columns = 0;
  int wide = 0;
  for (const Glyph& glyph : glyphs) {
    EXPECT_EQ(glyph.column, columns);
    columns += glyph.width;
    if (glyph.width == 2) ++wide;
  }
  EXPECT_EQ(columns, 43);
  EXPECT_EQ(wide, 15);
}

struct Case {
  const char* name;
  std::string big5;
  std::string utf8;
};

class Big5CaseTest : public Big5Test, public ::testing::WithParamInterface<Case> {};

// Every byte that is not printable ASCII or part of a known Big5 pair shows as one '?'.
TEST_P(Big5CaseTest, ConvertsValidPairsAndMarksEveryOtherByte) {
  EXPECT_EQ(big5_to_utf8(GetParam().big5, decoder), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Big5CaseTest,
    ::testing::Values(Case{"Ascii", "  Disk write error ........", "  Disk write error ........"},
                      Case{"Empty", "", ""}, Case{"OnePair", "\xa4\x4a", "\u5165"},
                      Case{"LeadAtTheEnd", "ab\xa4", "ab?"},
                      Case{"LeadBeforeAscii", "\xa4 x", "? x"},
                      Case{"TrailOutsideItsRange", "\xa4\x80", "??"},
                      Case{"UserDefinedLead", "\x81\x40", "?@"}, Case{"LoneHighByte", "\xff", "?"},
                      Case{"ControlBytes", std::string("\x07\t\x7f\0", 4), "????"},
                      Case{"UnassignedPair", "\xa3\xfe", "??"},
                      Case{"PairsTakenFromTheLeft", "\xa4\xa4\x4a", "\u4e2dJ"}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

struct Utf8Case {
  char32_t character;
  std::string encoded;
};

class Utf8EncodeTest : public ::testing::TestWithParam<Utf8Case> {};

// Code points of one to four bytes encode as UTF-8 does.
TEST_P(Utf8EncodeTest, EncodesEachLength) {
  EXPECT_EQ(utf8_encode(GetParam().character), GetParam().encoded);
}

INSTANTIATE_TEST_SUITE_P(Lengths, Utf8EncodeTest,
                         ::testing::Values(Utf8Case{U'A', "A"}, Utf8Case{U'\u00e9', "\xc3\xa9"},
                                           Utf8Case{U'\u8f38', "\xe8\xbc\xb8"},
                                           Utf8Case{U'\U0001f600', "\xf0\x9f\x98\x80"}));

// The byte classes follow the Big5 ranges at their edges.
TEST(Big5Bytes, LeadAndTrailRangesHaveTheirEdges) {
  EXPECT_FALSE(is_big5_lead(0x80));
  EXPECT_TRUE(is_big5_lead(0x81));
  EXPECT_TRUE(is_big5_lead(0xFE));
  EXPECT_FALSE(is_big5_lead(0xFF));
  EXPECT_FALSE(is_big5_trail(0x3F));
  EXPECT_TRUE(is_big5_trail(0x40));
  EXPECT_TRUE(is_big5_trail(0x7E));
  EXPECT_FALSE(is_big5_trail(0x7F));
  EXPECT_FALSE(is_big5_trail(0xA0));
  EXPECT_TRUE(is_big5_trail(0xA1));
  EXPECT_TRUE(is_big5_trail(0xFE));
  EXPECT_FALSE(is_big5_trail(0xFF));
}

}  // namespace
}  // namespace km475
