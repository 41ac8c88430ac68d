#include "run/energy.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "readings/report_layout.h"
#include "text/text_ops.h"

namespace km475 {
namespace {

constexpr std::string_view kWattEnd = "WT\n";
constexpr std::string_view kKilowattEnd = "KWT\n";
constexpr int kWattBack = 6;
constexpr int kWattWidth = 5;
constexpr double kWattsPerKilowatt = 1000.0;

constexpr int kWatthoursWidth = static_cast<int>(report_layout::kWatthoursWidth);
constexpr int kDecimals = 3;
constexpr std::int64_t kThousandths = 1000;
// Largest magnitudes, in thousandths, that fit the 11 bytes: 9999999.999 and -999999.999.
constexpr std::int64_t kLargestPositive = 9'999'999'999;
constexpr std::int64_t kLargestNegative = 999'999'999;
// Beyond this magnitude the value cannot fit whatever the rounding; it also keeps the
// thousandths within 64 bits.
constexpr double kNoFit = 1e8;
constexpr int kSignificantDigits = 16;

// |value| in thousandths, rounded half away from zero on its 16 significant digits.
std::int64_t rounded_thousandths(double magnitude) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*e", kSignificantDigits - 1, magnitude);
  // text: d.ddddddddddddddde[+-]XX
  std::string digits;
  digits += text[0];
  digits.append(text + 2, static_cast<std::size_t>(kSignificantDigits - 1));
  const int exponent = std::atoi(text + 2 + kSignificantDigits);
  // Digit i stands for 10^(exponent - i); keep those down to 10^-3.
  const int kept = exponent + kDecimals + 1;
  if (kept < 0) return 0;
  std::int64_t value = 0;
  for (int i = 0; i < kept; ++i) {
    const int digit = i < kSignificantDigits ? digits[static_cast<std::size_t>(i)] - '0' : 0;
    value = value * 10 + digit;
  }
  if (kept < kSignificantDigits && digits[static_cast<std::size_t>(kept)] >= '5') ++value;
  return value;
}

}  // namespace

std::optional<double> watt_reading(std::string_view rec) {
  const int p = text::position(rec, kWattEnd);
  if (p == 0) return std::nullopt;
  double watt = text::read_number(text::trim(text::window(rec, p - kWattBack, kWattWidth)));
  if (text::position(rec, kKilowattEnd) != 0) watt *= kWattsPerKilowatt;
  return watt;
}

std::string format_watthours(double watthours) {
  const std::string asterisks(kWatthoursWidth, '*');
  const double magnitude = std::fabs(watthours);
  if (!(magnitude < kNoFit)) return asterisks;
  const std::int64_t thousandths = rounded_thousandths(magnitude);
  const bool negative = watthours < 0 && thousandths != 0;
  if (thousandths > (negative ? kLargestNegative : kLargestPositive)) return asterisks;
  char number[32];
  std::snprintf(number, sizeof number, "%s%lld.%0*lld", negative ? "-" : "",
                static_cast<long long>(thousandths / kThousandths), kDecimals,
                static_cast<long long>(thousandths % kThousandths));
  char text[32];
  std::snprintf(text, sizeof text, "%*s", kWatthoursWidth, number);
  return text;
}

}  // namespace km475
