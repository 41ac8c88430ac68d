/*
 * Keeps in one place what the commands' help and command lines share: the text on exit statuses,
 * and the REPORT argument with its --strict flag.
 */
#include "report_tool/commands.h"

namespace km475::report_tool {

namespace {

constexpr std::string_view kExitStatusText =
    "Exit status: 0 done (damaged lines of a report are skipped and named on standard error),\n"
    "1 the report could not be read, is not a km475 report or has no record but damaged\n"
    "lines, 2 a wrong command line.";

}  // namespace

std::string with_exit_status(std::string_view text) {
  return std::string(text) + "\n\n" + std::string(kExitStatusText);
}

// CLI11 writes through these references during the parse, so options must live until then.
void add_report_options(CLI::App& command, ReportOptions& options) {
  command
      .add_option("REPORT", options.report, "the report file km475 wrote, or - for standard input")
      ->required();
  command.add_flag("--strict", options.strict,
                   "fail (status 1) at the first damaged line instead of skipping it");
}

}  // namespace km475::report_tool
