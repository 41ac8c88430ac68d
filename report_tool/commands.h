#pragma once
// The subcommands of km475-report, one function each: it adds the subcommand and its options to
// the program's command line and, when the subcommand is the one chosen, runs it and sets
// status (0 done, 1 failed after a message on standard error).
#include <CLI/CLI.hpp>
#include <string>
#include <string_view>

namespace km475::report_tool {

// text, a blank line and the program's exit statuses: the end of every help page.
std::string with_exit_status(std::string_view text);

// The options every subcommand over a report has: REPORT ("-" for standard input) and --strict.
struct ReportOptions {
  std::string report;
  bool strict = false;
};
void add_report_options(CLI::App& command, ReportOptions& options);

void add_csv_command(CLI::App& app, int& status);
void add_summary_command(CLI::App& app, int& status);
void add_plot_command(CLI::App& app, int& status);

}  // namespace km475::report_tool
