#include "readings/reading_value.h"

#include <array>

namespace km475 {
namespace {

constexpr std::array<Column, 5> kModel1Columns = {Column::kVolt, Column::kCurr, Column::kWatt,
                                                  Column::kPf, Column::kEnergy};
constexpr std::array<Column, 8> kModel23Columns = {Column::kVolt, Column::kCurr,  Column::kWatt,
                                                   Column::kPf,   Column::kVa,    Column::kVar,
                                                   Column::kFreq, Column::kEnergy};
constexpr int kKiloShift = 3;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_letters(std::string_view letters, std::string_view unit) {
  if (letters.size() != unit.size()) return false;
  for (std::size_t i = 0; i < unit.size(); ++i) {
    if (upper(letters[i]) != unit[i]) return false;
  }
  return true;
}

// No letters, or the unit letters the column's readings carry.
bool is_unit_of(std::string_view letters, Column column) {
  if (letters.empty()) return true;
  switch (column) {
    case Column::kVolt:
      return same_letters(letters, "V");
    case Column::kCurr:
      return same_letters(letters, "A");
    case Column::kWatt:
      return same_letters(letters, "WT") || same_letters(letters, "W");
    case Column::kPf:
      return same_letters(letters, "PF");
    case Column::kVa:
      return same_letters(letters, "VA");
    case Column::kVar:
      return same_letters(letters, "VR") || same_letters(letters, "VAR");
    case Column::kFreq:
      return same_letters(letters, "HZ");
    case Column::kEnergy:
      return same_letters(letters, "WH");
  }
  return false;
}

// The number's pieces as the text has them.
struct NumberText {
  bool negative = false;
  std::string_view whole;     // digits before the point
  std::string_view fraction;  // digits after it
  bool kilo = false;
};

enum class Found { kNothing, kNumber, kNoNumber };

Found split(std::string_view text, Column column, NumberText& number) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && is_blank(text[i])) ++i;
  std::size_t end = n;
  while (end > i && is_blank(text[end - 1])) --end;
  if (i == end) return Found::kNothing;
  if (text[i] == '+' || text[i] == '-') {
    number.negative = text[i] == '-';
    ++i;
    while (i < end && is_blank(text[i])) ++i;
  }
  const std::size_t whole_start = i;
  while (i < end && is_digit(text[i])) ++i;
  number.whole = text.substr(whole_start, i - whole_start);
  if (i < end && text[i] == '.') {
    const std::size_t fraction_start = ++i;
    while (i < end && is_digit(text[i])) ++i;
    number.fraction = text.substr(fraction_start, i - fraction_start);
  }
  if (number.whole.empty() && number.fraction.empty()) return Found::kNoNumber;
  while (i < end && is_blank(text[i])) ++i;
  const std::string_view rest = text.substr(i, end - i);
  // The unit letters, after a kilo prefix that may stand apart ("1.2 KWT", "1.2K WT").
  std::string_view letters = rest;
  const std::size_t gap = rest.find_first_of(" \t");
  if (gap != std::string_view::npos) {
    if (!same_letters(rest.substr(0, gap), "K")) return Found::kNoNumber;
    number.kilo = true;
    letters = rest.substr(rest.find_first_not_of(" \t", gap));
  } else if (!is_unit_of(letters, column) && upper(letters.front()) == 'K') {
    number.kilo = true;
    letters.remove_prefix(1);
  }
  for (const char c : letters) {
    if (!is_letter(c)) return Found::kNoNumber;
  }
  if (is_unit_of(letters, column)) return Found::kNumber;
  return Found::kNoNumber;
}

void append_plain(std::string& out, const NumberText& number) {
  if (number.negative) out += '-';
  if (number.whole.empty()) {
    out += '0';
  } else {
    out += number.whole;
  }
  if (!number.fraction.empty()) {
    out += '.';
    out += number.fraction;
  }
}

// The number times 1000: the point moves three digits right, zeros fill in where the fraction
// is shorter, and leading zeros of the whole part go.
void append_kilo(std::string& out, const NumberText& number) {
  if (number.negative) out += '-';
  const std::size_t shift = kKiloShift;
  const std::size_t moved = number.fraction.size() < shift ? number.fraction.size() : shift;
  const std::size_t start = out.size();
  out += number.whole;
  out += number.fraction.substr(0, moved);
  out.append(shift - moved, '0');
  std::size_t first = start;
  while (first + 1 < out.size() && out[first] == '0') ++first;
  out.erase(start, first - start);
  if (number.fraction.size() > shift) {
    out += '.';
    out += number.fraction.substr(shift);
  }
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

bool append_reading_number(std::string& out, std::string_view text, Column column) {
  NumberText number;
  switch (split(text, column, number)) {
    case Found::kNothing:
      return false;
    case Found::kNoNumber:
      return true;
    case Found::kNumber:
      break;
  }
  if (number.kilo) {
    append_kilo(out, number);
  } else {
    append_plain(out, number);
  }
  return false;
}

ReadingValue reading_value(std::string_view text, Column column) {
  ReadingValue value;
  value.overload = append_reading_number(value.number, text, column);
  return value;
}

}  // namespace km475
