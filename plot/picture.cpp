/*
 * Turns a file name into an image format, a size text into pixels and a panel count into a default
 * size. Input that doesn't fit gives an empty optional, with no reason attached.
 */
#include "plot/picture.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace km475 {
namespace {

bool ends_with_nocase(std::string_view text, std::string_view suffix) {
  // The length check must come first, or the subtraction would point before the start of a short
  // text.
  return text.size() >= suffix.size() &&
         std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<long>(suffix.size()),
                    [](char a, char b) {
                      return std::tolower(static_cast<unsigned char>(a)) ==
                             std::tolower(static_cast<unsigned char>(b));
                    });
}

// A whole decimal number filling `text`, within the allowed sides.
std::optional<int> side(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars takes no leading space or plus and reports overflow as an error; a minus parses but
  // falls below the minimum. The `end` check refuses trailing text.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      value < kMinPictureSide || value > kMaxPictureSide) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<ImageFormat> image_format_of(std::string_view file_name) {
  if (ends_with_nocase(file_name, ".png")) return ImageFormat::kPng;
  if (ends_with_nocase(file_name, ".svg")) return ImageFormat::kSvg;
  if (ends_with_nocase(file_name, ".pdf")) return ImageFormat::kPdf;
  return std::nullopt;
}

std::optional<PictureSize> parse_picture_size(std::string_view text) {
  // Splits at the first lowercase x, so "800x600x2" hands "600x2" to side(), which refuses it.
  const auto x = text.find('x');
  if (x == std::string_view::npos) {
    return std::nullopt;
  }
  const auto width = side(text.substr(0, x));
  const auto height = side(text.substr(x + 1));
  if (!width || !height) {
    return std::nullopt;
  }
  return PictureSize{*width, *height};
}

PictureSize default_picture_size(std::size_t panels) {
  // Unsigned subtraction would wrap for fewer than two panels. Eight panels give 6 extra, so 1800
  // high.
  const std::size_t extra = panels > 2 ? panels - 2 : 0;
  return {1200, 600 + 200 * static_cast<int>(extra)};
}

}  // namespace km475
