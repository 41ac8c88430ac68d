// The watt figure cut from a reply and the 11-byte watt-hour text.
#include "run/energy.h"

#include <gtest/gtest.h>

namespace km475 {
namespace {

struct WattCase {
  const char* rec;
  std::optional<double> watt;
};

class WattReading : public ::testing::TestWithParam<WattCase> {};

// The five bytes before "WT" and its line feed give the watts; "KWT" multiplies by 1000.
TEST_P(WattReading, ReadsTheFigureInFrontOfWT) {
  const auto& c = GetParam();
  const auto watt = watt_reading(c.rec);
  ASSERT_EQ(watt.has_value(), c.watt.has_value());
  if (c.watt) {
    EXPECT_DOUBLE_EQ(*watt, *c.watt);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WattReading,
    ::testing::Values(WattCase{"271.4 WT\n110.0V 2.345A 0.950PF\n", 271.4},
                      WattCase{"1.234KWT\n 555.0VA\n", 1234.0}, WattCase{"-12.5 WT\n", -12.5},
                      WattCase{"  7.0 WT\n", 7.0},
                      WattCase{"  ---KWT\n", 0.0},     // no number reads 0
                      WattCase{" 12345WT\n", 1234.0},  // the byte before WT is dropped
                      WattCase{"WT\n", 0.0},           // window before the text
                      WattCase{"271.4 WT 0.950PF\n", std::nullopt},  // no line feed after WT
                      WattCase{"110.0V 2.345A 0.950PF\n", std::nullopt},
                      // The first "WT" and line feed is read; a "KWT" and line feed anywhere
                      // scales it.
                      WattCase{" 10.0 WT\n 20.0 WT\n", 10.0},
                      WattCase{" 10.0 WT\n2.000KWT\n", 10000.0}));

struct WatthourCase {
  double watthours;
  const char* text;
};

class WatthourText : public ::testing::TestWithParam<WatthourCase> {};

// Eleven bytes, three decimals, half away from zero on 16 digits, asterisks beyond range.
TEST_P(WatthourText, IsFormattedToElevenBytes) {
  const auto& c = GetParam();
  const std::string text = format_watthours(c.watthours);
  EXPECT_EQ(text, c.text);
  EXPECT_EQ(text.size(), 11u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WatthourText,
    ::testing::Values(
        WatthourCase{0.25, "      0.250"}, WatthourCase{2.0005, "      2.001"},
        WatthourCase{-2.0005, "     -2.001"}, WatthourCase{2.0004999, "      2.000"},
        WatthourCase{-0.0001, "      0.000"}, WatthourCase{-0.0005, "     -0.001"},
        WatthourCase{0.0, "      0.000"}, WatthourCase{0.0004, "      0.000"},
        WatthourCase{1e-20, "      0.000"}, WatthourCase{1.0005, "      1.001"},
        WatthourCase{9999999.9994, "9999999.999"}, WatthourCase{9999999.9995, "***********"},
        WatthourCase{10000000.0, "***********"}, WatthourCase{-999999.9994, "-999999.999"},
        WatthourCase{-999999.9995, "***********"}, WatthourCase{-12.3456, "    -12.346"},
        WatthourCase{123456.7, " 123456.700"}, WatthourCase{1e300, "***********"}));

}  // namespace
}  // namespace km475
