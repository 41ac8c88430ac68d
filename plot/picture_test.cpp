// The output format by extension and the --size text.
#include "plot/picture.h"

#include <gtest/gtest.h>

namespace km475 {
namespace {

// The extension names the format in any case; anything else names none.
TEST(ImageFormatOf, FollowsTheExtension) {
  EXPECT_EQ(image_format_of("NONAME.png"), ImageFormat::kPng);
  EXPECT_EQ(image_format_of("run/day.SVG"), ImageFormat::kSvg);
  EXPECT_EQ(image_format_of("a.b.Pdf"), ImageFormat::kPdf);
  EXPECT_EQ(image_format_of("NONAME"), std::nullopt);
  EXPECT_EQ(image_format_of("png"), std::nullopt);
  EXPECT_EQ(image_format_of("picture.jpg"), std::nullopt);
}

struct SizeCase {
  const char* text;
  std::optional<int> width;  // nothing: refused
  int height;
};

class PictureSizeText : public ::testing::TestWithParam<SizeCase> {};

// WxH with whole numbers in range and nothing else.
TEST_P(PictureSizeText, IsParsedOrRefused) {
  const SizeCase& c = GetParam();
  const auto size = parse_picture_size(c.text);
  ASSERT_EQ(size.has_value(), c.width.has_value()) << c.text;
  if (size) {
    EXPECT_EQ(size->width, *c.width);
    EXPECT_EQ(size->height, c.height);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PictureSizeText,
    ::testing::Values(SizeCase{"800x600", 800, 600}, SizeCase{"200x10000", 200, 10000},
                      SizeCase{"199x600", std::nullopt, 0}, SizeCase{"800x10001", std::nullopt, 0},
                      SizeCase{"800X600", std::nullopt, 0}, SizeCase{"800x", std::nullopt, 0},
                      SizeCase{"x600", std::nullopt, 0}, SizeCase{"800x600x2", std::nullopt, 0},
                      SizeCase{" 800x600", std::nullopt, 0}, SizeCase{"+800x600", std::nullopt, 0},
                      SizeCase{"-800x600", std::nullopt, 0}, SizeCase{"", std::nullopt, 0}));

// Two panels fit the default picture; each further one adds room.
TEST(DefaultPictureSize, GrowsWithThePanels) {
  EXPECT_EQ(default_picture_size(1).height, 600);
  EXPECT_EQ(default_picture_size(2).height, 600);
  EXPECT_EQ(default_picture_size(8).height, 1800);
  EXPECT_EQ(default_picture_size(8).width, 1200);
}

}  // namespace
}  // namespace km475
