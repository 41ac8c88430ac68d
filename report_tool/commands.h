#pragma once
// The subcommands of km475-report, one function each: it adds the subcommand and its options to
// the program's command line and, when the subcommand is the one chosen, runs it and sets
// status (0 done, 1 failed after a message on standard error).
#include <CLI/CLI.hpp>
#include <string>
#include <string_view>

namespace km475::report_tool {

inline constexpr std::string_view kExitStatusText =
    "Exit status: 0 done (damaged lines of a report are skipped and named on standard error),\n"
    "1 the report could not be read, is not a km475 report or has no record but damaged\n"
    "lines, 2 a wrong command line.";

// The options every subcommand over a report has: REPORT ("-" for standard input when
// standard_input) and --strict.
struct ReportOptions {
  std::string report;
  bool strict = false;
};
void add_report_options(CLI::App& command, ReportOptions& options, bool standard_input);

void add_csv_command(CLI::App& app, int& status);
void add_summary_command(CLI::App& app, int& status);
void add_plot_command(CLI::App& app, int& status);

}  // namespace km475::report_tool
