// km475-report: the report file of km475 as CSV, as a summary and as a plot.
#include <CLI/CLI.hpp>

#include "report_tool/commands.h"

namespace {

constexpr int kUsageStatus = 2;

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("km475-report: the report file km475 writes, as CSV, as a summary and as a plot",
               "km475-report");
  app.set_version_flag("--version", std::string("km475-report ") + KM475_VERSION);
  app.require_subcommand(1, 1);
  app.footer(km475::report_tool::with_exit_status(
      "Run \"km475-report COMMAND --help\" for a command's options and output."));
  // Passed to the commands by reference; the plot command's callback sets it while parse() runs.
  int status = 0;
  km475::report_tool::add_csv_command(app, status);
  km475::report_tool::add_summary_command(app, status);
  km475::report_tool::add_plot_command(app, status);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // CLI11 throws for --help and --version too. exit() prints the text and gives 0 for those,
    // while its various error codes are all turned into 2.
    const int code = app.exit(error);
    return code == 0 ? 0 : kUsageStatus;
  }
  return status;
}
