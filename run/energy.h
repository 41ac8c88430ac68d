#pragma once
// The watt figure of a reply and the watt-hour text.
//
// watt_reading: the first "WT" directly followed by a line feed; the five bytes that start six
// before its "W" (the byte right before "WT" is not part of the number), trimmed and read as a
// number (no number reads 0); times 1000 when the reply holds "KWT" and a line feed anywhere.
// nullopt when the reply has no "WT" and line feed: the previous figure stays.
//
// format_watthours: 11 bytes, right-aligned, three decimals, at least one digit before the point.
// A half thousandth goes away from zero, judged on the value written with 16 significant digits
// (2.0005 gives 2.001); a result of zero has no minus sign; a value that does not fit (10000000
// or more, -1000000 or less, after rounding) is 11 asterisks.
#include <optional>
#include <string>
#include <string_view>

namespace km475 {

std::optional<double> watt_reading(std::string_view rec);
std::string format_watthours(double watthours);

}  // namespace km475
