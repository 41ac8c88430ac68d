#pragma once
// Big5 text as the terminal shows it.
//
// The program's texts are 8-bit; a Big5 character is a lead byte 0x81-0xFE followed by a trail
// byte 0x40-0x7E or 0xA1-0xFE and takes two columns. A text is split into glyphs: a printable
// ASCII byte is itself in one column; a valid Big5 pair is its character (decoded with iconv) in
// two columns; every other byte, and each byte of a pair iconv does not know, is '?' in one
// column. So a text of n bytes always takes n columns.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace km475 {

inline constexpr char32_t kUnshownGlyph = U'?';

constexpr bool is_big5_lead(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
constexpr bool is_big5_trail(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xFE);
}

struct Glyph {
  int column;          // offset of its first byte in the text
  int width;           // 1 or 2 columns (= bytes)
  char32_t character;  // Unicode code point
};

// Converts Big5 pairs to Unicode through iconv; without the converter every pair is unknown.
class Big5Decoder {
 public:
  Big5Decoder();
  ~Big5Decoder();
  Big5Decoder(const Big5Decoder&) = delete;
  Big5Decoder& operator=(const Big5Decoder&) = delete;

  bool available() const;
  // The character of the pair, or 0 when it is not a Big5 character.
  char32_t decode(unsigned char lead, unsigned char trail) const;
  std::vector<Glyph> glyphs(std::string_view text) const;

 private:
  void* converter_;  // iconv_t
};

// The text's glyphs encoded as UTF-8.
std::string big5_to_utf8(std::string_view text, const Big5Decoder& decoder);
std::string utf8_encode(char32_t character);

}  // namespace km475
