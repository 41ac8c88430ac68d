/*
 * Formats numbers as fixed-width text, trying fewer decimals where allowed and reporting a misfit
 * as an empty optional.
 */
#include "sim/reply_format.h"

#include <cstdio>

namespace km475::sim {

std::string right_aligned(std::string_view text, int width) {
  const auto size = static_cast<int>(text.size());
  if (size >= width) return std::string(text);
  return std::string(static_cast<std::size_t>(width - size), ' ') + std::string(text);
}

std::optional<std::string> fixed_field(double value, int decimals, int width) {
  char buffer[64];
  const int length = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  // snprintf returns the full length even when it cuts the text, so an oversized number is
  // rejected by its true length.
  if (length < 0 || length > width) return std::nullopt;
  return right_aligned(buffer, width);
}

std::optional<std::string> fitted_field(double value, int max_decimals, int width) {
  // For 250.8 in width 5 from three decimals, "250.800" and "250.80" are too long and "250.8"
  // fits.
  for (int decimals = max_decimals; decimals >= 0; --decimals) {
    if (auto field = fixed_field(value, decimals, width)) return field;
  }
  return std::nullopt;
}

std::string overload_field(int width) { return right_aligned(kOverloadText, width); }

}  // namespace km475::sim
