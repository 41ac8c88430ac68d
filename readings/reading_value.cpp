#include "readings/reading_value.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace km475 {
namespace {

constexpr std::array<Column, 5> kModel1Columns = {Column::kVolt, Column::kCurr, Column::kWatt,
                                                  Column::kPf, Column::kEnergy};
constexpr std::array<Column, 8> kModel23Columns = {Column::kVolt, Column::kCurr,  Column::kWatt,
                                                   Column::kPf,   Column::kVa,    Column::kVar,
                                                   Column::kFreq, Column::kEnergy};
constexpr int kKiloShift = 3;
constexpr std::size_t kShortText = 60;  // longer reading texts convert through a string

constexpr bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Up to three letters, upper case, packed into one number ("WT" is 'W' << 8 | 'T'); 0 for more.
constexpr std::uint32_t letter_code(std::string_view letters) {
  if (letters.size() > 3) return 0;
  std::uint32_t code = 0;
  for (const char c : letters) code = code << 8 | static_cast<unsigned char>(upper(c));
  return code;
}

// The unit letters each column's readings carry (0: none besides the first).
struct UnitCodes {
  std::uint32_t unit, other;
};
constexpr std::array<UnitCodes, 8> kUnits = {{{letter_code("V"), 0},
                                              {letter_code("A"), 0},
                                              {letter_code("WT"), letter_code("W")},
                                              {letter_code("PF"), 0},
                                              {letter_code("VA"), 0},
                                              {letter_code("VR"), letter_code("VAR")},
                                              {letter_code("HZ"), 0},
                                              {letter_code("WH"), 0}}};
constexpr std::uint32_t kKiloCode = 'K';

// No letters, or the unit letters the column's readings carry.
bool is_unit_of(std::string_view letters, Column column) {
  if (letters.empty()) return true;
  const std::uint32_t code = letter_code(letters);
  const UnitCodes& units = kUnits[static_cast<std::size_t>(column)];
  return code != 0 && (code == units.unit || code == units.other);
}

// The number's pieces as the text has them.
struct NumberText {
  bool negative = false;
  std::string_view whole;     // digits before the point
  std::string_view fraction;  // digits after it
  bool kilo = false;
};

enum class Found { kNothing, kNumber, kNoNumber };

// Where a text's number and unit are. Runs once per reading of a report: a single pass.
Found split(std::string_view text, Column column, NumberText& number) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end && is_blank(*p)) ++p;
  while (end > p && is_blank(end[-1])) --end;
  if (p == end) return Found::kNothing;
  if (*p == '+' || *p == '-') {
    number.negative = *p == '-';
    ++p;
    while (p < end && is_blank(*p)) ++p;
  }
  const char* whole = p;
  while (p < end && is_digit(*p)) ++p;
  number.whole = std::string_view(whole, static_cast<std::size_t>(p - whole));
  if (p < end && *p == '.') {
    const char* fraction = ++p;
    while (p < end && is_digit(*p)) ++p;
    number.fraction = std::string_view(fraction, static_cast<std::size_t>(p - fraction));
  }
  if (number.whole.empty() && number.fraction.empty()) return Found::kNoNumber;
  while (p < end && is_blank(*p)) ++p;
  // The unit letters, after a kilo prefix that may stand apart ("1.2 KWT", "1.2K WT").
  const char* letters = p;
  while (p < end && is_letter(*p)) ++p;
  std::string_view unit(letters, static_cast<std::size_t>(p - letters));
  if (p < end) {
    if (unit.size() != 1 || upper(unit.front()) != kKiloCode) return Found::kNoNumber;
    while (p < end && is_blank(*p)) ++p;
    number.kilo = true;
    letters = p;
    while (p < end && is_letter(*p)) ++p;
    if (p < end) return Found::kNoNumber;
    unit = std::string_view(letters, static_cast<std::size_t>(p - letters));
  } else if (!is_unit_of(unit, column) && upper(unit.front()) == kKiloCode) {
    number.kilo = true;
    unit.remove_prefix(1);
  }
  return is_unit_of(unit, column) ? Found::kNumber : Found::kNoNumber;
}

char* copy(char* out, std::string_view text) {
  for (const char c : text) *out++ = c;
  return out;
}

char* write_plain(char* out, const NumberText& number) {
  if (number.negative) *out++ = '-';
  out = number.whole.empty() ? copy(out, "0") : copy(out, number.whole);
  if (!number.fraction.empty()) {
    *out++ = '.';
    out = copy(out, number.fraction);
  }
  return out;
}

// The number times 1000: the point moves three digits right, zeros fill in where the fraction
// is shorter, and leading zeros of the whole part go.
char* write_kilo(char* out, const NumberText& number) {
  if (number.negative) *out++ = '-';
  const std::size_t shift = kKiloShift;
  const std::size_t moved = number.fraction.size() < shift ? number.fraction.size() : shift;
  char* const start = out;
  out = copy(out, number.whole);
  out = copy(out, number.fraction.substr(0, moved));
  for (std::size_t i = moved; i < shift; ++i) *out++ = '0';
  char* first = start;
  while (first + 1 < out && *first == '0') ++first;
  if (first != start) {
    out = copy(start, std::string_view(first, static_cast<std::size_t>(out - first)));
  }
  if (number.fraction.size() > shift) {
    *out++ = '.';
    out = copy(out, number.fraction.substr(shift));
  }
  return out;
}

// The unit letters of each column as the meter writes them (none for the watt-hours).
constexpr std::array<std::string_view, 8> kWrittenUnits = {"V",  "A",  "WT", "PF",
                                                           "VA", "VR", "Hz", ""};

// The text most readings of a report have: an optional minus, digits, a point and more digits
// or none, then nothing, the column's unit letters as the meter writes them, or one blank and
// those letters ("110.00", "0.950PF", "271.4 WT", "-123.457"). Its number is the text before
// the unit, copied as it stands, which is what the conversion by parts makes of it; nullptr for
// any other text. One pass with no search and no table of units.
char* write_common(char* out, std::string_view text, Column column) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;
  if (p != end && *p == '-') ++p;
  const char* const digits = p;
  while (p != end && is_digit(*p)) ++p;
  if (p == digits) return nullptr;
  if (p != end && *p == '.') {
    const char* const fraction = ++p;
    while (p != end && is_digit(*p)) ++p;
    if (p == fraction) return nullptr;
  }
  const auto rest = static_cast<std::size_t>(end - p);
  if (rest != 0) {
    const std::string_view unit = kWrittenUnits[static_cast<std::size_t>(column)];
    const std::size_t blank = rest == unit.size() + 1 && *p == ' ' ? 1 : 0;
    if (rest != unit.size() + blank || unit.empty() || p[blank] != unit[0] ||
        (unit.size() == 2 && p[blank + 1] != unit[1])) {
      return nullptr;
    }
  }
  for (const char* c = begin; c != p; ++c) *out++ = *c;
  return out;
}

}  // namespace

std::string_view column_name(Column column) {
  switch (column) {
    case Column::kVolt:
      return "volt_V";
    case Column::kCurr:
      return "curr_A";
    case Column::kWatt:
      return "watt_W";
    case Column::kPf:
      return "pf";
    case Column::kVa:
      return "va_VA";
    case Column::kVar:
      return "var_VAR";
    case Column::kFreq:
      return "freq_Hz";
    case Column::kEnergy:
      return "energy_Wh";
  }
  return "";
}

std::span<const Column> columns_of_model(int model) {
  if (model == 1) return kModel1Columns;
  return kModel23Columns;
}

char* write_reading_number(char* out, std::string_view text, Column column, bool& overload) {
  overload = false;
  if (char* end = write_common(out, text, column)) return end;
  return write_reading_number_by_parts(out, text, column, overload);
}

char* write_reading_number_by_parts(char* out, std::string_view text, Column column,
                                    bool& overload) {
  NumberText number;
  const Found found = split(text, column, number);
  overload = found == Found::kNoNumber;
  if (found != Found::kNumber) return out;
  return number.kilo ? write_kilo(out, number) : write_plain(out, number);
}

bool append_reading_number(std::string& out, std::string_view text, Column column) {
  const std::size_t size = out.size();
  out.resize(size + text.size() + kNumberSlack);
  bool overload = false;
  char* const end = write_reading_number(out.data() + size, text, column, overload);
  out.resize(static_cast<std::size_t>(end - out.data()));
  return overload;
}

ReadingValue reading_value(std::string_view text, Column column) {
  ReadingValue value;
  value.overload = append_reading_number(value.number, text, column);
  return value;
}

std::optional<double> reading_number(std::string_view text, Column column) {
  char small[kShortText + kNumberSlack];
  std::string large;
  char* out = small;
  if (text.size() > kShortText) {
    large.resize(text.size() + kNumberSlack);
    out = large.data();
  }
  bool overload = false;
  const char* const end = write_reading_number(out, text, column, overload);
  if (end == out) return std::nullopt;
  return plain_number_value(std::string_view(out, static_cast<std::size_t>(end - out)));
}

// Digits and powers of ten up to 2^53 and 1e22 are exact doubles, so one multiplication or
// division rounds correctly; longer numbers go through from_chars.
double plain_number_value(std::string_view number) {
  static constexpr std::array<double, 23> kPowersOfTen = {
      1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr std::size_t kExactDigits = 15;
  std::size_t i = 0;
  const bool negative = !number.empty() && number[0] == '-';
  if (negative) ++i;
  std::uint64_t digits = 0;
  std::size_t count = 0;
  std::size_t decimals = 0;
  bool point = false;
  for (; i < number.size(); ++i) {
    const char c = number[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (!is_digit(c)) break;
    digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
    ++count;
    if (point) ++decimals;
  }
  if (i == number.size() && count <= kExactDigits && decimals < kPowersOfTen.size()) {
    const double magnitude = static_cast<double>(digits) / kPowersOfTen[decimals];
    return negative ? -magnitude : magnitude;
  }
  double value = 0;
  std::from_chars(number.data(), number.data() + number.size(), value);
  return value;
}

}  // namespace km475
