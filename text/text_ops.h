#pragma once
// The text operations every part of the program uses to cut meter replies and settings.
//
// Texts are 8-bit byte strings; positions are 1-based as the meter's reply layout is described.
//   position(text, token)   first occurrence of token, exact and case-sensitive; 0 when absent.
//   window(text, start, n)  up to n bytes from position start, cut short at the end of the text.
//                           start 0 counts as 1; start -k begins k bytes before the end
//                           (position size-k+1), or at 1 when k >= size; n <= 0 gives "".
//   trim(text)              drops leading blanks, tabs, CRs and LFs and trailing blanks only.
//   read_number(text)       skips leading blanks, then reads an optional sign, digits and one
//                           decimal point; stops at the first byte that cannot continue the
//                           number; a text without a number gives 0.
//   right_aligned(v, width) the decimal digits of v (a "-" first when negative) with blanks in
//                           front up to width; never cut, so a wider number shows whole.
//   right_aligned(t, width) t with blanks in front up to width, in the same way.
//   printable(text)         text with every byte outside printable ASCII (0x20 to 0x7E) written
//                           as "?": a byte from a device never acts on a terminal, and a text
//                           stays one line of the same length.
#include <cstddef>
#include <string>
#include <string_view>

namespace km475::text {

int position(std::string_view text, std::string_view token);
std::string window(std::string_view text, int start, int length);
std::string trim(std::string_view text);
double read_number(std::string_view text);
std::string right_aligned(long value, std::size_t width);
std::string right_aligned(std::string_view text, std::size_t width);
std::string printable(std::string_view text);

}  // namespace km475::text
