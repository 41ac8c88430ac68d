#include "report_tool/fast_csv_row.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <bit>
#include <cstdint>
#include <cstring>

#include "readings/csv_cells.h"
#include "readings/report_layout.h"

namespace km475::report_tool {

#ifdef __SSE2__
namespace {

namespace layout = report_layout;

// The longest models 2 and 3 record line: the time, seven pieces with their blanks, the blank
// and the watt-hours.
constexpr std::size_t kLongestLine = layout::kTimeWidth + 2 * (1 + layout::kVoltCurrWidth) +
                                     5 * (1 + layout::kUnitReadingWidth) + 1 +
                                     layout::kWatthoursWidth;
static_assert(kLongestLine + 16 <= ReportReader::kLineReadAhead);
static_assert(kLongestLine + 16 <= FastCsvRows::kRowBound);

// Two letters each.
constexpr std::array<std::string_view, 5> kUnits = {"WT", "PF", "VA", "VR", "Hz"};

// Which of the 16 bytes from a place in the line are blanks, digits and points (the first byte
// the lowest bit): a piece of a record line and the blanks around it fit.
struct Window {
  std::uint32_t blanks, digits, points;
};

std::uint32_t movemask(__m128i bytes) {
  return static_cast<std::uint32_t>(_mm_movemask_epi8(bytes));
}

Window window(const char* at) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));  // NOLINT
  const __m128i digits = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)),
                                       _mm_cmplt_epi8(bytes, _mm_set1_epi8('9' + 1)));
  return {movemask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '))), movemask(digits),
          movemask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.')))};
}

// Bytes [from, to) of the window are digits with at most one point, a digit first and last.
[[gnu::always_inline]] inline bool plain_number(const Window& w, unsigned from, unsigned to) {
  if (from >= to) return false;
  const std::uint32_t inside = ((1U << (to - from)) - 1) << from;
  const std::uint32_t points = w.points & inside;
  return ((w.digits | points) & inside) == inside && (points & (points - 1)) == 0 &&
         (w.digits >> from & 1) != 0 && (w.digits >> (to - 1) & 1) != 0;
}

// The first blank of the window after its first byte; 0 when there is none.
unsigned blank_after_first(const Window& w) {
  const std::uint32_t after = w.blanks & ~1U;
  return after == 0 ? 0 : static_cast<unsigned>(std::countr_zero(after));
}

// The number's bytes at out after a comma: eight or sixteen bytes are copied, fewer kept.
template <std::size_t kCopied>
char* number_cell(char* out, const char* number, std::size_t size) {
  *out++ = ',';
  std::memcpy(out, number, kCopied);
  return out + size;
}

int two_digits(std::string_view line, std::size_t at) {
  return (line[at] - '0') * 10 + (line[at + 1] - '0');
}

}  // namespace

char* FastCsvRows::write(char* out, std::string_view line, const CalendarDate& date) {
  const std::size_t size = line.size();
  // The texts "1" and "1PF".
  const std::size_t shortest = layout::kTimeWidth + 2 * 2 + 5 * 4 + 1 + layout::kWatthoursWidth;
  if (size > kLongestLine || size < shortest) return nullptr;
  // HH:MM:SS
  constexpr unsigned kTimeDigits = 0b11011011;
  if ((window(line.data()).digits & kTimeDigits) != kTimeDigits || line[2] != ':' ||
      line[5] != ':' || two_digits(line, 0) > 23 || two_digits(line, 3) > 59 ||
      two_digits(line, 6) > 59) {
    return nullptr;
  }
  if (date != date_) {
    ReportRecord midnight;
    midnight.date = date;
    std::array<char, kIsoTimeSize> iso{};
    midnight.write_iso_time(iso.data());
    std::memcpy(prefix_.data(), iso.data(), kDatePrefix);
    date_ = date;
  }
  std::memcpy(out, prefix_.data(), prefix_.size());
  std::memcpy(out + kDatePrefix, line.data(), layout::kTimeWidth);
  out += kDatePrefix + layout::kTimeWidth;
  std::size_t p = layout::kTimeWidth;
  // VOLT and CURR: a blank, the number, the next blank.
  for (int piece = 0; piece < 2; ++piece) {
    const Window w = window(line.data() + p);
    const unsigned blank = blank_after_first(w);
    if ((w.blanks & 1) == 0 || blank > 1 + layout::kVoltCurrWidth || !plain_number(w, 1, blank)) {
      return nullptr;
    }
    out = number_cell<8>(out, line.data() + p + 1, blank - 1);
    p += blank;
  }
  // The readings with units: a blank, the number, the unit letters directly or after a blank.
  for (const std::string_view unit : kUnits) {
    const Window w = window(line.data() + p);
    const unsigned blank = blank_after_first(w);
    if ((w.blanks & 1) == 0 || blank == 0) return nullptr;
    const char* const at = line.data() + p;
    unsigned number_end = blank;
    unsigned text_end = blank;
    if (blank > 3 && at[blank - 2] == unit[0] && at[blank - 1] == unit[1]) {
      number_end = blank - 2;
    } else if (at[blank + 1] == unit[0] && at[blank + 2] == unit[1] &&
               (w.blanks >> (blank + 3) & 1) != 0) {
      text_end = blank + 3;
    } else {
      return nullptr;
    }
    if (text_end > 1 + layout::kUnitReadingWidth || !plain_number(w, 1, number_end)) {
      return nullptr;
    }
    out = number_cell<8>(out, at + 1, number_end - 1);
    p += text_end;
  }
  // The blank and the right-aligned watt-hours with three decimals.
  const std::size_t watthours = size - layout::kWatthoursWidth;
  if (p + 1 != watthours) return nullptr;
  const Window w = window(line.data() + watthours);
  const std::uint32_t digits_and_points = ~w.blanks & ((1U << layout::kWatthoursWidth) - 1);
  constexpr unsigned kPoint = layout::kWatthoursWidth - 4;  // three decimals after it
  const unsigned first = static_cast<unsigned>(std::countr_zero(digits_and_points));
  if (first >= kPoint || !plain_number(w, first, layout::kWatthoursWidth) ||
      (w.points >> kPoint & 1) == 0) {
    return nullptr;
  }
  out = number_cell<16>(out, line.data() + watthours + first, layout::kWatthoursWidth - first);
  *out++ = ',';  // no overloads
  std::memcpy(out, kCsvRowEnd.data(), kCsvRowEnd.size());
  return out + kCsvRowEnd.size();
}

#else

// Without SSE2 every line takes the general path.
char* FastCsvRows::write(char*, std::string_view, const CalendarDate&) { return nullptr; }

#endif

}  // namespace km475::report_tool
