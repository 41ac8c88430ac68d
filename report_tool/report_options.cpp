#include "report_tool/commands.h"

namespace km475::report_tool {

void add_report_options(CLI::App& command, ReportOptions& options, bool standard_input) {
  command
      .add_option("REPORT", options.report,
                  standard_input ? "the report file km475 wrote, or - for standard input"
                                 : "the report file km475 wrote")
      ->required();
  command.add_flag("--strict", options.strict,
                   "fail (status 1) at the first damaged line instead of skipping it");
}

}  // namespace km475::report_tool
