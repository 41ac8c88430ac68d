// The exact reply lines of each query for given readings: field widths, decimals per range,
// automatic and fixed ranging, the overload text, the function field and kilowatt watts.
#include "sim/reply_lines.h"

#include <gtest/gtest.h>

#include "sim/simulated_meter.h"

namespace km475::sim {
namespace {

// 110 V, 2.4 A at power factor 0.95, 60 Hz.
constexpr Reading kMains{110.0, 2.4, 250.8, 264.0, 82.43, 0.95, 60.0};

MeterSetup automatic(MeterModel model, int function = 1) { return {model, true, 3, 3, function}; }
MeterSetup fixed(MeterModel model, int volts, int amps, int function = 1) {
  return {model, false, volts, amps, function};
}

struct LineCase {
  const char* name;
  MeterSetup setup;
  const char* expected;
};

class StatusLine : public ::testing::TestWithParam<LineCase> {};

// The "?S" line holds each field at its place, in the range the setup picks.
TEST_P(StatusLine, LaysOutTheFieldsOfTheModel) {
  EXPECT_EQ(status_line(kMains, GetParam().setup), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatusLine,
    ::testing::Values(
        LineCase{"KM481Auto", automatic(MeterModel::kKM481), "110.0V 2.40A 0.950PF"},
        LineCase{"KM481FixedSmallCurrent", fixed(MeterModel::kKM481, 1, 2), "110.0V   OLA    OLPF"},
        LineCase{"KM483Auto", automatic(MeterModel::kKM483), "110.00  2.40  250.80 60.00Hz"},
        LineCase{"KM483ThirtyVolts", fixed(MeterModel::kKM483, 1, 3),
                 "    OL  2.40      OL 60.00Hz"},
        LineCase{"KM487FixedVoltsOne", fixed(MeterModel::kKM487, 1, 3),
                 "110.00  2.40  250.80 60.00Hz"},
        LineCase{"KM487Auto", automatic(MeterModel::kKM487), "110.00 2.400  250.80 60.00Hz"},
        LineCase{"KM487FiveHundredVolts", fixed(MeterModel::kKM487, 3, 2),
                 " 110.0 2.400  250.80 60.00Hz"},
        LineCase{"FunctionPowerFactor", automatic(MeterModel::kKM483, 2),
                 "110.00  2.40   0.950 60.00Hz"},
        LineCase{"FunctionVoltAmps", automatic(MeterModel::kKM483, 3),
                 "110.00  2.40  264.00 60.00Hz"},
        LineCase{"FunctionVars", automatic(MeterModel::kKM483, 4), "110.00  2.40   82.43 60.00Hz"}),
    [](const auto& test) { return std::string(test.param.name); });

struct WattCase {
  const char* name;
  double watts;
  const char* expected;
};

class WattLine : public ::testing::TestWithParam<WattCase> {};

// "?W" gives five characters, a blank or "K", then "WT"; 10000 W and more go in kilowatts.
TEST_P(WattLine, FitsTheFigureInFiveCharacters) {
  Reading r = kMains;
  r.watts = GetParam().watts;
  EXPECT_EQ(watt_line(r, automatic(MeterModel::kKM487)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, WattLine,
                         ::testing::Values(WattCase{"Hundreds", 250.8, "250.8 WT"},
                                           WattCase{"BelowOne", 0.5, "0.500 WT"},
                                           WattCase{"Thousands", 9999.4, " 9999 WT"},
                                           WattCase{"RoundsUpToKilowatts", 9999.6, "10.00KWT"},
                                           WattCase{"Kilowatts", 12340.0, "12.34KWT"},
                                           WattCase{"HundredKilowatts", 123400.0, "123.4KWT"},
                                           WattCase{"Negative", -12.5, "-12.5 WT"}),
                         [](const auto& test) { return std::string(test.param.name); });

// The three answers of the other models carry six characters and their unit token.
TEST(QuantityLines, CarrySixCharactersAndTheirUnit) {
  const auto setup = automatic(MeterModel::kKM483);
  EXPECT_EQ(volt_amp_line(kMains, setup), "264.00VA");
  EXPECT_EQ(var_line(kMains, setup), " 82.43VR");
  EXPECT_EQ(power_factor_line(kMains, setup), " 0.950PF");
}

// An overloaded current leaves every power reading without a figure or a decimal point.
TEST(QuantityLines, OverloadWithTheCurrentRange) {
  const auto setup = fixed(MeterModel::kKM483, 2, 1);
  EXPECT_EQ(watt_line(kMains, setup), "   OL WT");
  EXPECT_EQ(volt_amp_line(kMains, setup), "    OLVA");
  EXPECT_EQ(var_line(kMains, setup), "    OLVR");
  EXPECT_EQ(power_factor_line(kMains, setup), "    OLPF");
}

}  // namespace
}  // namespace km475::sim
