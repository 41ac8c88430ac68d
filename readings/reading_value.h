#pragma once
// A reading text of the report (or of a meter reply) as a plain decimal number in SI base units.
//
// The texts are those the run stores: a number right-aligned by the meter and trimmed, an
// optional kilo prefix and the unit letters ("110.0V", "271.4 WT", "12.35KWT", "0.950PF",
// "60.00Hz", "  1234.567" for the watt-hours), or a text without a number ("OL", "OL WT",
// "***********") when the reading is beyond its range or does not fit.
//
// reading_value keeps the digits as they stand (no float round trip): a leading "+" and the
// blanks go, ".5" gains its zero and "5." loses its point; a kilo prefix "K" moves the decimal
// point three places right ("1.234KWT" is 1234, "12.34K" is 12340, "1.2345K" is 1234.5, "0.5K"
// is 500). An empty text has no number and is no overload; a text without a readable number
// (no digit, a second point, or letters that are not the column's unit) is an overload.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace km475 {

enum class Column { kVolt, kCurr, kWatt, kPf, kVa, kVar, kFreq, kEnergy };

// "volt_V", "curr_A", "watt_W", "pf", "va_VA", "var_VAR", "freq_Hz", "energy_Wh".
std::string_view column_name(Column column);
// The reading columns of a model in report order: model 1 volt, curr, watt, pf, energy;
// models 2 and 3 all eight.
std::span<const Column> columns_of_model(int model);

struct ReadingValue {
  std::string number;  // plain decimal in SI base units; empty when the text holds none
  bool overload = false;
  friend bool operator==(const ReadingValue&, const ReadingValue&) = default;
};

ReadingValue reading_value(std::string_view text, Column column);

// The same conversion appending the number to out (nothing when there is none), without
// building a string per reading; returns whether the text is an overload.
bool append_reading_number(std::string& out, std::string_view text, Column column);

// The number's text is never longer than the reading text plus this.
inline constexpr std::size_t kNumberSlack = 4;
// The same conversion into a buffer of at least text.size() + kNumberSlack bytes; returns the
// end of the number written (out when there is none) and sets overload.
// The texts most readings have ("110.00", "0.950PF", "271.4 WT") are copied up to their unit in
// one pass; every other text goes through write_reading_number_by_parts, which finds the sign,
// digits, point, kilo prefix and unit of any text. Both give the same number for every text.
char* write_reading_number(char* out, std::string_view text, Column column, bool& overload);
char* write_reading_number_by_parts(char* out, std::string_view text, Column column,
                                    bool& overload);

// The reading as the nearest double; nothing when the text holds no number (empty or an
// overload).
std::optional<double> reading_number(std::string_view text, Column column);
// A plain decimal number as the conversion writes it ("-12.5") as the nearest double.
double plain_number_value(std::string_view number);

}  // namespace km475
