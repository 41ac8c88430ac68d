/*
 * Compares header and record rows with literal text for both report families. The records are
 * filled by hand through record_of, so no reader takes part, and then go through record_row_bound
 * and write_record_row as in the csv command. The cases mix plain readings, empty texts and
 * overloads.
 */
#include "report_tool/csv_rows.h"

#include <gtest/gtest.h>

namespace km475::report_tool {
namespace {

// Columns not listed keep the text a new ReportRecord has. The time is 3600 + 120 + 3 = 3723
// seconds, which the rows show as 01:02:03.
ReportRecord record_of(std::initializer_list<std::pair<Column, std::string_view>> texts) {
  ReportRecord record;
  record.date = {2026, 12, 24};
  record.seconds_of_day = 3600 + 2 * 60 + 3;
  for (const auto& [column, text] : texts) record.texts[static_cast<std::size_t>(column)] = text;
  return record;
}

TEST(CsvRows, HeaderRowsOfBothFamilies) {
  EXPECT_EQ(header_row(columns_of_family(ReportFamily::kModel1)),
            "time,volt_V,curr_A,watt_W,pf,energy_Wh,overload\r\n");
  EXPECT_EQ(header_row(columns_of_family(ReportFamily::kModels2And3)),
            "time,volt_V,curr_A,watt_W,pf,va_VA,var_VAR,freq_Hz,energy_Wh,overload\r\n");
}

TEST(CsvRows, RecordRows) {
  // An empty text and an overload both give an empty cell, but only the overload adds the column's
  // name to the last cell. The K prefix scales the number: 12.35KWT becomes 12350.
  const struct {
    ReportFamily family;
    ReportRecord record;
    std::string_view row;
  } cases[] = {
      {ReportFamily::kModel1,
       record_of({{Column::kVolt, "110.0V"},
                  {Column::kCurr, "2.345A"},
                  {Column::kWatt, "271.4 WT"},
                  {Column::kPf, "0.950PF"},
                  {Column::kEnergy, "1234.567"}}),
       "2026-12-24T01:02:03,110.0,2.345,271.4,0.950,1234.567,\r\n"},
      {ReportFamily::kModel1,
       record_of({{Column::kVolt, ""},
                  {Column::kCurr, "OLA"},
                  {Column::kWatt, "OL WT"},
                  {Column::kPf, ""},
                  {Column::kEnergy, "-0.250"}}),
       "2026-12-24T01:02:03,,,,,-0.250,curr_A watt_W\r\n"},
      {ReportFamily::kModels2And3,
       record_of({{Column::kVolt, "OL"},
                  {Column::kCurr, "5.0000"},
                  {Column::kWatt, "12.35KWT"},
                  {Column::kPf, "0.990PF"},
                  {Column::kVa, "555.0VA"},
                  {Column::kVar, "-75.00VR"},
                  {Column::kFreq, "60.00Hz"},
                  {Column::kEnergy, "***********"}}),
       "2026-12-24T01:02:03,,5.0000,12350,0.990,555.0,-75.00,60.00,,volt_V energy_Wh\r\n"},
  };
  for (const auto& c : cases) {
    // The buffer is exactly as long as the bound, so the check on end tests the bound too.
    std::string out(record_row_bound(c.record), '#');
    const char* end = write_record_row(out.data(), columns_of_family(c.family), c.record);
    ASSERT_LE(end, out.data() + out.size());
    EXPECT_EQ(std::string_view(out.data(), static_cast<std::size_t>(end - out.data())), c.row);
  }
}

}  // namespace
}  // namespace km475::report_tool
