#include "console/message_lines.h"

#include "console/big5.h"
#include "console/keys.h"

namespace km475 {

namespace {

constexpr int kMessageRow = 24;
constexpr int kStatusRow = 23;
constexpr int kStatusTopRow = 22;
constexpr int kLeadBlanks = 5;
constexpr std::size_t kTextWidth = 74;  // the text and its trailing blanks
constexpr double kMessageSeconds = 3.0;
constexpr int kFirstPrintable = 32;
constexpr int kLastPrintable = 126;

// How many bytes of text fit in the line without splitting a Big5 character.
std::size_t fitting_length(std::string_view text) {
  if (text.size() <= kTextWidth) return text.size();
  std::size_t at = 0;
  while (at < kTextWidth) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const bool pair = is_big5_lead(byte) && at + 1 < text.size() &&
                      is_big5_trail(static_cast<unsigned char>(text[at + 1]));
    const std::size_t width = pair ? 2 : 1;
    if (at + width > kTextWidth) break;
    at += width;
  }
  return at;
}

// 5 blanks, the text, then blanks up to 79 columns (0 to 78). A text longer than 74 bytes is cut
// so that the line still ends at column 78.
std::string filled_line(std::string_view text) {
  const std::size_t length = fitting_length(text);
  std::string line(static_cast<std::size_t>(kLeadBlanks), ' ');
  line.append(text.substr(0, length));
  line.append(kTextWidth - length, ' ');
  return line;
}

}  // namespace

void MessageLines::DPTIM(std::string_view text) {
  screen_.bell();
  screen_.set_cursor_visible(false);
  screen_.write(kMessageRow, 0, filled_line(text), Colour::kMessage);
  keyboard_.poll_key(kMessageSeconds);  // a key ends the wait and is dropped
  screen_.clear(kMessageRow, 0, kMessageRow, Screen::kCols - 1);
  screen_.move_cursor(kMessageRow, 0);
  screen_.set_cursor_visible(true);
}

std::string MessageLines::STATUSDP(std::string_view text) {
  screen_.bell();
  screen_.set_cursor_visible(false);
  screen_.move_cursor(kStatusTopRow, 0);
  screen_.write(kStatusRow, 0, filled_line(text), Colour::kHighlight);
  const int code = keyboard_.wait_key();
  screen_.clear(kStatusTopRow, 0, kStatusRow, Screen::kCols - 1);
  screen_.move_cursor(kStatusRow, 0);
  screen_.set_cursor_visible(true);
  const bool printable = code >= kFirstPrintable && code <= kLastPrintable;
  return std::string(1, printable ? static_cast<char>(code) : '\0');
}

}  // namespace km475
