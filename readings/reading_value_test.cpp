/*
 * Runs reading texts through the conversion and compares the digits, the overload flag and the
 * resulting doubles with fixed expectations. A table of cases drives the text conversion, and
 * separate tests cover appending to a filled string, conversion to double and the column lists.
 * The cases reach both routes of write_reading_number: "110.0V" is copied in one pass, while
 * "+110.0V" or a kilo prefix falls through to the conversion by parts.
 */
#include "readings/reading_value.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace km475 {
namespace {

// One text with its column, since the same letters can be a unit in one column and an overload in
// another: "60.00Hz" is a number for kFreq but not for kWatt.
struct Case {
  std::string_view text;
  Column column;
  // Compared as characters, not as a value, so "110.00" must keep both decimals and "007.5" its
  // leading zeros.
  std::string_view number;
  // Tells the two kinds of empty number apart: false for an empty or blank text, true for one such
  // as "OL".
  bool overload;
};

// Every kind of text the run stores: the simulated and real meter's fields, trimmed.
const Case kCases[] = {
    // Digits stay as they stand; "+" and blanks go.
    {"110.0V", Column::kVolt, "110.0", false},
    {"+110.0V", Column::kVolt, "110.0", false},
    {"110.00", Column::kVolt, "110.00", false},
    {"  5.0000", Column::kCurr, "5.0000", false},
    {"2.345A", Column::kCurr, "2.345", false},
    {"0.950PF", Column::kPf, "0.950", false},
    {"0.9500PF", Column::kPf, "0.9500", false},
    {"-0.950PF", Column::kPf, "-0.950", false},
    {"+ 1.5A", Column::kCurr, "1.5", false},
    {"261.25VA", Column::kVa, "261.25", false},
    {"75.00 VR", Column::kVar, "75.00", false},
    {"-12.5VR", Column::kVar, "-12.5", false},
    {"60.00Hz", Column::kFreq, "60.00", false},
    {"60.00 HZ", Column::kFreq, "60.00", false},
    {"271.4 WT", Column::kWatt, "271.4", false},
    {"5.123 WT", Column::kWatt, "5.123", false},
    {"9999 WT", Column::kWatt, "9999", false},
    {"-0.5 WT", Column::kWatt, "-0.5", false},
    {".5A", Column::kCurr, "0.5", false},
    {"5.A", Column::kCurr, "5", false},
    {"007.5V", Column::kVolt, "007.5", false},
    {"110.0V\t", Column::kVolt, "110.0", false},
    // Kilowatts: the point moves three places right.
    {"1.234KWT", Column::kWatt, "1234", false},
    {"12.35KWT", Column::kWatt, "12350", false},
    {"12.34K", Column::kWatt, "12340", false},
    {"1.2K", Column::kWatt, "1200", false},
    {"1.2345K WT", Column::kWatt, "1234.5", false},
    {"100.0KWT", Column::kWatt, "100000", false},
    {"12KWT", Column::kWatt, "12000", false},
    {"0.5KWT", Column::kWatt, "500", false},
    {"0.0001KWT", Column::kWatt, "0.1", false},
    {".25kWT", Column::kWatt, "250", false},
    {"-12.35KWT", Column::kWatt, "-12350", false},
    {"1.000K VA", Column::kVa, "1000", false},
    {"1.2 KWT", Column::kWatt, "1200", false},
    {"1.2 K", Column::kWatt, "1200", false},
    // Watt-hours as format_watthours writes them, negative and large.
    {"      0.250", Column::kEnergy, "0.250", false},
    {"   1234.567", Column::kEnergy, "1234.567", false},
    {"   -123.457", Column::kEnergy, "-123.457", false},
    {"9999999.999", Column::kEnergy, "9999999.999", false},
    {"-999999.999", Column::kEnergy, "-999999.999", false},
    // No text: no number and no overload.
    {"", Column::kVolt, "", false},
    {"   ", Column::kWatt, "", false},
    // Texts without a number: overloads.
    {"OL", Column::kVolt, "", true},
    {"OLV", Column::kVolt, "", true},
    {"OL WT", Column::kWatt, "", true},
    {"OLPF", Column::kPf, "", true},
    {"OLVA", Column::kVa, "", true},
    {"***********", Column::kEnergy, "", true},
    {"-", Column::kCurr, "", true},
    {".", Column::kCurr, "", true},
    {"WT", Column::kWatt, "", true},
    // Garbled numbers or another column's unit are no number either, never a wrong one.
    {"1.2.3V", Column::kVolt, "", true},
    {"110.0A", Column::kVolt, "", true},
    {"60.00Hz", Column::kWatt, "", true},
    {"1.2KK", Column::kWatt, "", true},
    {"1 2V", Column::kVolt, "", true},
    {"1e3 WT", Column::kWatt, "", true},
    {"12,5V", Column::kVolt, "", true},
};

TEST(ReadingValue, ConvertsEveryTextTheRunStores) {
  for (const Case& c : kCases) {
    const ReadingValue value = reading_value(c.text, c.column);
    // The quotes around the text make blanks, or an empty text, visible in a failure message.
    EXPECT_EQ(value.number, c.number) << '"' << c.text << '"';
    EXPECT_EQ(value.overload, c.overload) << '"' << c.text << '"';
  }
}

// append_reading_number first enlarges the string by the text's size plus kNumberSlack and then
// cuts it back to the end of the number, so a wrong end would show here as stray bytes or a lost
// "x,".
TEST(ReadingValue, AppendingAddsOnlyTheNumber) {
  std::string out = "x,";
  EXPECT_FALSE(append_reading_number(out, "1.234KWT", Column::kWatt));
  EXPECT_EQ(out, "x,1234");
  // The second point stops the parse before anything is written, so the string returns to its old
  // length.
  EXPECT_TRUE(append_reading_number(out, "1.2.3KWT", Column::kWatt));
  EXPECT_EQ(out, "x,1234");
  // An empty text leaves the string alone just as an overload does; the return value is what
  // separates them.
  EXPECT_FALSE(append_reading_number(out, "", Column::kWatt));
  EXPECT_EQ(out, "x,1234");
}

// Expects exact equality, as each result should be the double nearest to the decimal text. Numbers
// of up to 15 digits take one division, so "-123.457" is 123457 / 1000 with the sign put back; the
// last two cases have more digits and go through from_chars. The final one counts its leading
// zeros as digits too, and its length makes reading_number use a string instead of the small stack
// buffer.
TEST(ReadingValue, NumbersAsDoubles) {
  const struct {
    std::string_view text;
    Column column;
    std::optional<double> number;
  } cases[] = {
      {"0.950PF", Column::kPf, 0.950},
      {"12.35KWT", Column::kWatt, 12350.0},
      {"1.2345K WT", Column::kWatt, 1234.5},
      {"   -123.457", Column::kEnergy, -123.457},
      {"9999999.999", Column::kEnergy, 9999999.999},
      {"0.0001KWT", Column::kWatt, 0.1},
      {"OL", Column::kVolt, std::nullopt},
      {"", Column::kVolt, std::nullopt},
      // More digits than a double holds exactly: through the library's conversion.
      {"1234567890.1234567890V", Column::kVolt, 1234567890.1234567890},
      {std::string_view("00000000000000000000000000000000000000000000000000000000000000000001.5V"),
       Column::kVolt, 1.5},
  };
  for (const auto& c : cases) EXPECT_EQ(reading_number(c.text, c.column), c.number) << c.text;
}

TEST(Columns, NamesAndModels) {
  std::vector<std::string_view> names;
  for (const Column c : columns_of_model(3)) names.push_back(column_name(c));
  EXPECT_EQ(names, (std::vector<std::string_view>{"volt_V", "curr_A", "watt_W", "pf", "va_VA",
                                                  "var_VAR", "freq_Hz", "energy_Wh"}));
  // The vector is reused, so the names of model 3 must go before those of model 1 are gathered.
  names.clear();
  for (const Column c : columns_of_model(1)) names.push_back(column_name(c));
  EXPECT_EQ(names,
            (std::vector<std::string_view>{"volt_V", "curr_A", "watt_W", "pf", "energy_Wh"}));
  // Model 2 gets the same array as model 3, whose names and order are checked above, so the size
  // is enough here.
  EXPECT_EQ(columns_of_model(2).size(), 8u);
}

}  // namespace
}  // namespace km475
