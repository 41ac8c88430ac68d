// km475-report summary REPORT: the report's figures as "key: value" lines.
#include <unistd.h>

#include <memory>

#include "report_tool/commands.h"
#include "report_tool/output_file.h"
#include "report_tool/report_pass.h"
#include "report_tool/summary.h"

namespace km475::report_tool {
namespace {

// Nothing is printed until the whole pass has ended well: a non-zero status from finish() is
// returned before the output is opened. The family is asked for only after start() has succeeded,
// and the damaged line count only after the last record has been read.
int run_summary(const ReportOptions& options) {
  ReportPass pass(options.report, options.strict);
  if (!pass.start()) return 1;
  Summary summary(pass.reader().family());
  ReportRecord record;
  while (pass.next(record)) summary.add(record);
  const int status = pass.finish();
  if (status != 0) return status;
  OutputFile output("");
  if (!output.open()) return 1;
  return output.append(summary.text(pass.reader().damaged_lines())) && output.commit() ? 0 : 1;
}

}  // namespace

void add_summary_command(CLI::App& app, int& status) {
  auto options = std::make_shared<ReportOptions>();
  CLI::App* summary = app.add_subcommand("summary", "the report's figures as \"key: value\" lines");
  summary->footer(with_exit_status(
      "Keys: family, records, first, last, span_s, spacing_s (the median spacing), gaps\n"
      "(spacings above 1.5 x the median, with the three longest), min, mean and max of each\n"
      "reading column, energy_Wh (the last record's figure), damaged_lines."));
  add_report_options(*summary, *options);
  // The callback holds its own share of the options, which therefore outlive this function. The
  // status is held by reference, so the caller's variable must still exist when the callback runs.
  summary->callback([options, &status] { status = run_summary(*options); });
}

}  // namespace km475::report_tool
