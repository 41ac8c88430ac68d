#pragma once
// Number fields of the meter's reply lines: fixed-width, right-aligned, blank-padded.
#include <optional>
#include <string>
#include <string_view>

namespace km475::sim {

// The text a reading shows when it is beyond its range: no decimal point in it.
inline constexpr std::string_view kOverloadText = "OL";

// text right-aligned in width characters (text longer than width is returned as it is).
std::string right_aligned(std::string_view text, int width);
// value with exactly `decimals` decimals, right-aligned in width; nothing when it does not fit.
std::optional<std::string> fixed_field(double value, int decimals, int width);
// value with as many decimals as fit in width, at most max_decimals; nothing when even the
// whole number does not fit.
std::optional<std::string> fitted_field(double value, int max_decimals, int width);
// The overload text right-aligned in width.
std::string overload_field(int width);

}  // namespace km475::sim
