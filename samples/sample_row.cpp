/*
 * Turns accepted replies into CSV rows and builds the header they stand under. Both walk the same
 * column list between the same leading cells and the closing overload cell, so a change to one
 * side must be made to the other. A reading travels from its reply text through reading_value to a
 * cell.
 */
#include "samples/sample_row.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "core/globals.h"
#include "readings/csv_cells.h"
#include "readings/reading_value.h"

namespace km475 {
namespace {

constexpr std::array<std::string_view, 4> kLeadingColumns = {"time", "elapsed_s", "run", "model"};

// Every reading column, whatever the model: the larger models have them all. A file keeps one
// header while runs of different models are appended to it.
std::span<const Column> reading_columns() { return columns_of_model(kModelKm487); }

// Energy comes from the run's total, the other columns from the reply's own texts.
std::string_view text_of(const AccountedReply& reply, Column column) {
  switch (column) {
    case Column::kVolt:
      return reply.texts.volt;
    case Column::kCurr:
      return reply.texts.curr;
    case Column::kWatt:
      return reply.texts.watt;
    case Column::kPf:
      return reply.texts.pf;
    case Column::kVa:
      return reply.texts.va;
    case Column::kVar:
      return reply.texts.var;
    case Column::kFreq:
      return reply.texts.freq;
    case Column::kEnergy:
      return reply.watthours_text;
  }
  return {};
}

// Rounds to three decimals, where the time stamp cuts: 12.3456 gives 12.346.
std::string elapsed_text(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

}  // namespace

std::string samples_header() {
  std::vector<std::string> cells(kLeadingColumns.begin(), kLeadingColumns.end());
  for (const Column column : reading_columns()) cells.emplace_back(column_name(column));
  cells.emplace_back(kOverloadColumnName);
  return csv_row(cells);
}

std::string sample_row(std::string_view time, int run, const AccountedReply& reply) {
  // Models count from 1, so model 2 takes KM[1]; a 0 would index far out of range.
  std::vector<std::string> cells = {std::string(time), elapsed_text(reply.elapsed),
                                    std::to_string(run),
                                    std::string(KM[static_cast<std::size_t>(reply.model - 1)])};
  // Filled in the order of reading_columns(), which overload_cell is given alongside: an "OL"
  // voltage leaves its own cell empty and puts volt_V in the last one.
  std::vector<ReadingValue> values;
  for (const Column column : reading_columns()) {
    values.push_back(reading_value(text_of(reply, column), column));
    cells.push_back(values.back().number);
  }
  cells.push_back(overload_cell(reading_columns(), values));
  return csv_row(cells);
}

}  // namespace km475
