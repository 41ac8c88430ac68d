#pragma once
// A picture of a report: its output format and size, and the stacked panels it draws from one
// set of time buckets.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/time_buckets.h"

namespace km475 {

enum class ImageFormat { kPng, kSvg, kPdf };

// The format named by a file's extension (.png, .svg, .pdf, any case); nothing for others.
std::optional<ImageFormat> image_format_of(std::string_view file_name);

// Pixels for PNG; for SVG and PDF the same numbers are points (1/72 inch), so the vector
// picture has the PNG's proportions and shows at its size on a 72-dpi screen.
struct PictureSize {
  int width;
  int height;
};

inline constexpr int kMinPictureSide = 200;
inline constexpr int kMaxPictureSide = 10000;

// "WxH" with both sides from kMinPictureSide to kMaxPictureSide; nothing otherwise.
std::optional<PictureSize> parse_picture_size(std::string_view text);
// 1200 wide; 600 high for up to two panels and 200 more for each further one.
PictureSize default_picture_size(std::size_t panels);

// Buckets enough for a picture `width` wide: four per pixel column, so a column gathers whole
// buckets and the line stays true to within a quarter of a column.
inline std::size_t bucket_capacity(const PictureSize& size) {
  return 4 * static_cast<std::size_t>(size.width);
}

struct Panel {
  std::size_t channel;     // the buckets' channel this panel draws
  std::string axis_title;  // the value axis' title, with its unit
};

struct Picture {
  std::string title;
  const TimeBuckets* buckets;
  std::vector<Panel> panels;  // top to bottom
};

}  // namespace km475
