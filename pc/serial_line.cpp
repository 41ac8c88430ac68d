/*
 * Joins the settings into text: 300, 7, 'E' and 2 give "300 7E2".
 */
#include "pc/serial_line.h"

namespace km475 {

std::string describe(const LineSettings& settings) {
  return std::to_string(settings.baud) + ' ' + std::to_string(settings.data_bits) +
         settings.parity + std::to_string(settings.stop_bits);
}

}  // namespace km475
