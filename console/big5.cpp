/*
 * Splits Big5 text into glyphs and re-encodes them as UTF-8. The bytes are walked in order and
 * each neighbouring pair is offered to decode(), which answers 0 for a pair that is no character;
 * the first byte then stands alone. One iconv converter, opened in the constructor, serves all
 * conversions of a decoder.
 */
#include "console/big5.h"

#include <iconv.h>

#include <array>
#include <cstring>

namespace km475 {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

constexpr bool is_printable_ascii(unsigned char byte) { return byte >= 0x20 && byte <= 0x7E; }

}  // namespace

// Naming the byte order keeps iconv from writing a byte order mark, which would take four more
// output bytes.
Big5Decoder::Big5Decoder() : converter_(iconv_open("UTF-32LE", "BIG5")) {}

Big5Decoder::~Big5Decoder() {
  if (available()) iconv_close(static_cast<iconv_t>(converter_));
}

bool Big5Decoder::available() const { return static_cast<iconv_t>(converter_) != kNoConverter; }

// Const, yet it alters the shared converter's state, so two threads must not use one decoder at
// once.
char32_t Big5Decoder::decode(unsigned char lead, unsigned char trail) const {
  if (!available() || !is_big5_lead(lead) || !is_big5_trail(trail)) return 0;
  std::array<char, 2> in = {static_cast<char>(lead), static_cast<char>(trail)};
  std::array<unsigned char, 8> out{};
  char* in_ptr = in.data();
  char* out_ptr = reinterpret_cast<char*>(out.data());
  std::size_t in_left = in.size();
  std::size_t out_left = out.size();
  const auto converter = static_cast<iconv_t>(converter_);
  iconv(converter, nullptr, nullptr, nullptr, nullptr);  // a fresh conversion state
  const std::size_t result = iconv(converter, &in_ptr, &in_left, &out_ptr, &out_left);
  // One pair must give exactly one character.
  if (result == static_cast<std::size_t>(-1) || in_left != 0 || out_left != out.size() - 4) {
    return 0;
  }
  return static_cast<char32_t>(out[0]) | static_cast<char32_t>(out[1]) << 8 |
         static_cast<char32_t>(out[2]) << 16 | static_cast<char32_t>(out[3]) << 24;
}

std::vector<Glyph> Big5Decoder::glyphs(std::string_view text) const {
  std::vector<Glyph> result;
  result.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const int column = static_cast<int>(i);
    // A final byte without a partner skips decoding and becomes a one-column glyph.
    if (i + 1 < text.size()) {
      const char32_t character = decode(byte, static_cast<unsigned char>(text[i + 1]));
      if (character != 0) {
        result.push_back({column, 2, character});
        // Both bytes are used up, so a trail byte in the ASCII range is not shown again as a
        // letter.
        i += 2;
        continue;
      }
    }
    result.push_back({column, 1, is_printable_ascii(byte) ? char32_t{byte} : kUnshownGlyph});
    ++i;
  }
  return result;
}

std::string utf8_encode(char32_t character) {
  std::string out;
  if (character < 0x80) {
    out += static_cast<char>(character);
  } else if (character < 0x800) {
    out += static_cast<char>(0xC0 | (character >> 6));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    // U+4E2D, for example, becomes E4 B8 AD: 4, then 38 and 2D hex, under their prefixes.
    out += static_cast<char>(0xE0 | (character >> 12));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (character >> 18));
    out += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  }
  return out;
}

std::string big5_to_utf8(std::string_view text, const Big5Decoder& decoder) {
  std::string out;
  // Control bytes, line feeds included, come out as kUnshownGlyph.
  for (const Glyph& glyph : decoder.glyphs(text)) out += utf8_encode(glyph.character);
  return out;
}

}  // namespace km475
