// The samples file's rows as a table: the header, every model's name, readings in SI base units
// with their unit letters gone, kilowatts as watts, empty cells for readings a reply does not
// carry, overloads named in the overload cell, the elapsed time with three decimals.
#include "samples/sample_row.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/km483_sample.h"

namespace km475 {
namespace {

constexpr std::string_view kTime = "2026-12-24T21:30:05.123+01:00";

using testing::km483_sample;

AccountedReply km481_sample() {
  AccountedReply s;
  s.elapsed = 1.2;
  s.model = 1;
  s.texts = {.volt = "110.0V", .curr = "2.345A", .watt = "245.1 WT", .pf = "0.950PF"};
  s.watthours_text = "      0.082";
  return s;
}

struct RowCase {
  const char* name;
  AccountedReply sample;
  int run;
  std::string cells;  // the row after the time, without its row end
};

AccountedReply with(AccountedReply s, void (*change)(AccountedReply&)) {
  change(s);
  return s;
}

const RowCase kCases[] = {
    {"Km483EveryReading", km483_sample(), 1,
     "0.400,1,KM483,110.00,2.50,271.4,0.950,275.0,86.2,60.00,0.029,"},
    {"Km481HasNoVaVarOrFrequency", km481_sample(), 2,
     "1.200,2,KM481,110.0,2.345,245.1,0.950,,,,0.082,"},
    {"Km487ByName", with(km483_sample(), [](AccountedReply& s) { s.model = 3; }), 1,
     "0.400,1,KM487,110.00,2.50,271.4,0.950,275.0,86.2,60.00,0.029,"},
    {"KilowattsAsWatts", with(km483_sample(), [](AccountedReply& s) { s.texts.watt = "12.35KWT"; }),
     1, "0.400,1,KM483,110.00,2.50,12350,0.950,275.0,86.2,60.00,0.029,"},
    {"ReadingsTheReplyDidNotCarryAreEmpty",
     with(km481_sample(),
          [](AccountedReply& s) {
            s.texts.volt = "";
            s.texts.curr = "";
          }),
     1, "1.200,1,KM481,,,245.1,0.950,,,,0.082,"},
    {"OverloadsAreEmptyAndNamed",
     with(km483_sample(),
          [](AccountedReply& s) {
            s.texts.volt = "OL";
            s.texts.watt = "OL WT";
            s.texts.va = "OLVA";
          }),
     1, "0.400,1,KM483,,2.50,,0.950,,86.2,60.00,0.029,volt_V watt_W va_VA"},
    {"EnergyThatDoesNotFitIsAnOverload",
     with(km483_sample(), [](AccountedReply& s) { s.watthours_text = "***********"; }), 1,
     "0.400,1,KM483,110.00,2.50,271.4,0.950,275.0,86.2,60.00,,energy_Wh"},
    {"NegativeEnergy",
     with(km483_sample(), [](AccountedReply& s) { s.watthours_text = "     -1.250"; }), 1,
     "0.400,1,KM483,110.00,2.50,271.4,0.950,275.0,86.2,60.00,-1.250,"},
    {"ElapsedRoundedToThreeDecimals",
     with(km483_sample(), [](AccountedReply& s) { s.elapsed = 12.3456; }), 1,
     "12.346,1,KM483,110.00,2.50,271.4,0.950,275.0,86.2,60.00,0.029,"},
    {"ElapsedOfADay", with(km483_sample(), [](AccountedReply& s) { s.elapsed = 86400.5; }), 37,
     "86400.500,37,KM483,110.00,2.50,271.4,0.950,275.0,86.2,60.00,0.029,"},
};

class SampleRowTest : public ::testing::TestWithParam<RowCase> {};

// Each sample gives its row: the time, then the cells, then CR LF.
TEST_P(SampleRowTest, GivesItsRow) {
  const RowCase& c = GetParam();
  EXPECT_EQ(sample_row(kTime, c.run, c.sample), std::string(kTime) + "," + c.cells + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleRowTest, ::testing::ValuesIn(kCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// The header names every column, the readings in the report's order and units.
TEST(SampleRow, HeaderNamesEveryColumn) {
  EXPECT_EQ(samples_header(),
            "time,elapsed_s,run,model,volt_V,curr_A,watt_W,pf,va_VA,var_VAR,freq_Hz,energy_Wh,"
            "overload\r\n");
}

// A row has as many cells as the header, whatever the model.
TEST(SampleRow, RowsHaveTheHeadersCells) {
  const auto commas = [](const std::string& row) {
    return std::count(row.begin(), row.end(), ',');
  };
  for (const RowCase& c : kCases) {
    EXPECT_EQ(commas(sample_row(kTime, c.run, c.sample)), commas(samples_header())) << c.name;
  }
}

}  // namespace
}  // namespace km475
