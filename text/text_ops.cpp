/*
 * Cuts, pads, cleans and reads short byte strings, returning new values and leaving the input
 * unchanged. The functions share no state, and an empty text or a missing token gives a plain
 * result instead of an error. Positions count from 1, which leaves 0 free to mean not found.
 */
#include "text/text_ops.h"

#include <cctype>
#include <cstdlib>

namespace km475::text {

int position(std::string_view text, std::string_view token) {
  const auto found = text.find(token);
  return found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
}

std::string window(std::string_view text, int start, int length) {
  const int size = static_cast<int>(text.size());
  if (length <= 0) return {};
  if (start == 0) start = 1;
  // With size 6, start -2 becomes 5 and start -9 becomes 1.
  if (start < 0) start = (-start >= size) ? 1 : size + start + 1;
  if (start > size) return {};
  const auto first = static_cast<std::size_t>(start - 1);
  return std::string(text.substr(first, static_cast<std::size_t>(length)));
}

std::string trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  // The byte at first is not a blank, so last is never before it and the length is at least 1.
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

double read_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  bool seen_point = false;
  bool seen_digit = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      seen_digit = true;
    } else if (c == '.' && !seen_point) {
      // A second point ends the number, so "1.2.3" reads as 1.2.
      seen_point = true;
    } else {
      break;
    }
    number += c;
  }
  // A lone sign or point gives 0. strtod sees only a sign, digits and one point, so "1e5" reads as
  // 1.
  if (!seen_digit) return 0.0;
  return std::strtod(number.c_str(), nullptr);
}

std::string right_aligned(long value, std::size_t width) {
  return right_aligned(std::to_string(value), width);
}

std::string right_aligned(std::string_view text, std::size_t width) {
  // Returning here also keeps the unsigned subtraction below from wrapping round.
  if (text.size() >= width) return std::string(text);
  return std::string(width - text.size(), ' ') + std::string(text);
}

std::string printable(std::string_view text) {
  constexpr unsigned char kFirstPrintable = 0x20;
  constexpr unsigned char kLastPrintable = 0x7E;
  constexpr char kUnprintable = '?';
  std::string shown(text);
  for (char& c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < kFirstPrintable || byte > kLastPrintable) c = kUnprintable;
  }
  return shown;
}

}  // namespace km475::text
