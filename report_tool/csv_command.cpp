// km475-report csv [-o FILE] REPORT: the report's records as RFC 4180 CSV.
#include <unistd.h>

#include <memory>

#include "report_tool/commands.h"
#include "report_tool/csv_rows.h"
#include "report_tool/fast_csv_row.h"
#include "report_tool/output_file.h"
#include "report_tool/report_pass.h"

namespace km475::report_tool {
namespace {

struct CsvOptions {
  ReportOptions report;
  std::string output;
};

int run_csv(const CsvOptions& options) {
  // CSV rows on the terminal would be broken up by a progress line between them.
  const bool rows_on_terminal = options.output.empty() && ::isatty(STDOUT_FILENO) == 1;
  ReportPass pass(options.report.report, options.report.strict, !rows_on_terminal);
  if (!pass.start()) return 1;
  OutputFile output(options.output);
  if (!output.open()) return 1;
  const auto columns = pass.reader().columns();
  if (!output.append(header_row(columns))) return 1;
  // Lines in the common form of models 2 and 3 are made rows at once; the others are read as
  // records first.
  const bool fast = pass.reader().family() == ReportFamily::kModels2And3;
  FastCsvRows fast_rows;
  ReportRecord record;
  std::string_view line;
  while (pass.next_line(line)) {
    if (fast) {
      char* row = output.room(FastCsvRows::kRowBound);
      if (row == nullptr) return 1;
      if (char* end = fast_rows.write(row, line, pass.reader().date())) {
        output.advance(end);
        pass.took_record();
        continue;
      }
    }
    if (!pass.read_record(line, record)) continue;
    char* row = output.room(record_row_bound(record));
    if (row == nullptr) return 1;
    output.advance(write_record_row(row, columns, record));
  }
  const int status = pass.finish();
  if (status != 0) return status;
  return output.commit() ? 0 : 1;
}

}  // namespace

void add_csv_command(CLI::App& app, int& status) {
  auto options = std::make_shared<CsvOptions>();
  CLI::App* csv = app.add_subcommand("csv", "the report as CSV, one row per record");
  csv->footer(with_exit_status(
      "Columns: time (ISO 8601 local date-time), then the readings in SI base units as plain\n"
      "decimal numbers: volt_V curr_A watt_W pf, for models 2 and 3 also va_VA var_VAR\n"
      "freq_Hz, then energy_Wh; last overload (the overloaded columns, separated by a blank).\n"
      "A reading the record does not have, or an overload, is an empty cell. Rows end in CR "
      "LF."));
  csv->add_option("-o,--output", options->output,
                  "write the CSV to FILE instead of standard output")
      ->option_text("FILE");
  add_report_options(*csv, options->report);
  csv->callback([options, &status] { status = run_csv(*options); });
}

}  // namespace km475::report_tool
