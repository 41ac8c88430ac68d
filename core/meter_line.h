#pragma once
// The character frame the meter speaks on its serial line: no parity, 8 data bits, 1 stop bit,
// at the rate in BAUD. The detection and the measurement run set the port up with it.
#include <string_view>

namespace km475 {

inline constexpr std::string_view kMeterParity = "N";
inline constexpr int kMeterDataBits = 8;
inline constexpr int kMeterStopBits = 1;

}  // namespace km475
