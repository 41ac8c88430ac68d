// km475-report plot [-o FILE.png|.svg|.pdf] [--what W,WH,...] [--size WxH] REPORT: the report
// drawn as stacked panels on one time axis, reduced to min/max per pixel column while it is read.
#include <algorithm>
#include <memory>
#include <string>

#include "plot/picture.h"
#include "plot/plplot_renderer.h"
#include "plot/quantities.h"
#include "plot/report_plot.h"
#include "report_tool/commands.h"
#include "report_tool/report_pass.h"

namespace km475::report_tool {
namespace {

// Used as the default of --what and quoted in its help. CLI11 does not run the option's check on a
// default, so this text must itself be one that parse_quantities accepts.
constexpr std::string_view kDefaultQuantities = "W,WH";
constexpr std::string_view kDefaultExtension = ".png";

// The command line as typed, filled in by CLI11. An empty output or size means the option was not
// given, and run_plot works out the default.
struct PlotOptions {
  ReportOptions report;
  std::string output;
  std::string what{kDefaultQuantities};
  std::string size;
};

// The quantities a report of this family has not got, named for the message.
std::string missing_quantities(const std::vector<Quantity>& quantities,
                               std::span<const Column> columns) {
  std::string missing;
  for (const Quantity& q : quantities) {
    // The match is by column, not by name. An empty result means nothing is missing, which
    // read_report takes as leave to go on.
    if (std::find(columns.begin(), columns.end(), q.column) == columns.end()) {
      missing += (missing.empty() ? "" : ", ") + std::string(q.name);
    }
  }
  return missing;
}

// The help of --size, with the default sizes as default_picture_size gives them.
std::string size_help() {
  const PictureSize two = default_picture_size(2);
  // The step is the three-panel height less the two-panel height, so the help is right only while
  // the default height grows evenly with each further panel.
  const int per_panel = default_picture_size(3).height - two.height;
  return "the picture's size in pixels, each side " + std::to_string(kMinPictureSide) + " to " +
         std::to_string(kMaxPictureSide) + " (default " + std::to_string(two.width) + "x" +
         std::to_string(two.height) + ", " + std::to_string(per_panel) +
         " higher per panel beyond two)";
}

// Reads the report into `plot`: 0 when it holds records to draw, the status otherwise (after
// the message). The pass ends here, so its read buffer is freed before the drawing forks a
// child process, which would otherwise carry the buffer's pages.
int read_report(const PlotOptions& options, const std::vector<Quantity>& quantities,
                ReportPlot& plot) {
  ReportPass pass(options.report.report, options.report.strict);
  if (!pass.start()) return 1;
  // The columns depend on the report's family, so they can be checked only after start() has read
  // the header block.
  const std::string missing = missing_quantities(quantities, pass.reader().columns());
  if (!missing.empty()) {
    report_error(pass.name() + ": a report of " + std::string(family_name(pass.reader().family())) +
                 " has no " + missing + " readings");
    return 1;
  }
  ReportRecord record;
  while (pass.next(record)) {
    // The callback reads the one record that the loop fills again at each turn, so it is good only
    // during this call.
    plot.add_record(record.local_seconds(), [&](Column c) { return record.number(c); });
  }
  // finish() comes before the check for zero records because it already gives 1, with a message,
  // for a failed read or for damaged lines without a record. What is left for the check below is a
  // report with a good header block and nothing after it.
  const int status = pass.finish();
  if (status != 0) return status;
  if (plot.records() == 0) {
    report_error(pass.name() + ": no records to plot");
    return 1;
  }
  return 0;
}

// The parsed values are dereferenced without a test, because the checks in add_plot_command have
// refused any text that does not parse. A new caller must check the options in the same way first.
int run_plot(const PlotOptions& options) {
  std::string error;
  const std::vector<Quantity> quantities = *parse_quantities(options.what, error);
  const PictureSize size = options.size.empty() ? default_picture_size(quantities.size())
                                                : *parse_picture_size(options.size);
  // The extension is added to the report's name and does not replace one: r.txt gives r.txt.png,
  // beside the report.
  const std::string output = options.output.empty()
                                 ? options.report.report + std::string(kDefaultExtension)
                                 : options.output;
  // The size has to be settled before the pass, since the records are reduced to pixel columns
  // while they are read.
  ReportPlot plot(quantities, size);
  if (const int status = read_report(options, quantities, plot); status != 0) return status;
  if (const auto failed = render_picture(plot.picture(), *image_format_of(output), size, output)) {
    report_error(output + ": " + *failed);
    return 1;
  }
  return 0;
}

}  // namespace

void add_plot_command(CLI::App& app, int& status) {
  // CLI11 keeps references to these fields and fills them after this function has returned. The
  // callback's copy of the pointer keeps them alive until then.
  auto options = std::make_shared<PlotOptions>();
  CLI::App* plot = app.add_subcommand(
      "plot", "the report drawn as a PNG, SVG or PDF picture, one panel per quantity");
  plot->footer(with_exit_status(
      "The records are reduced to the lowest and highest value of each pixel column, so a\n"
      "spike stays visible. For SVG and PDF the size is in points (1/72 inch). A report read\n"
      "from standard input needs -o. A report without records is refused (status 1)."));
  plot->add_option("-o,--output", options->output,
                   "the picture, PNG, SVG or PDF by its extension (default REPORT.png)")
      ->option_text("FILE")
      ->check(CLI::Validator(
          [](std::string& name) {
            // A CLI11 check returns the error text, and an empty string accepts the value.
            return image_format_of(name) ? std::string()
                                         : "the picture's name must end in .png, .svg or .pdf";
          },
          "", "FILE"));
  plot->add_option("--what", options->what,
                   "the quantities to draw, top to bottom, of " + quantity_names() + " (default " +
                       std::string(kDefaultQuantities) + ")")
      ->option_text("Q,...")
      ->check(CLI::Validator(
          [](std::string& list) {
            std::string error;
            return parse_quantities(list, error) ? std::string() : error;
          },
          "", "Q,..."));
  plot->add_option("--size", options->size, size_help())
      ->option_text("WxH")
      ->check(CLI::Validator(
          [](std::string& text) {
            return parse_picture_size(text)
                       ? std::string()
                       : "the size must be WxH, each side " + std::to_string(kMinPictureSide) +
                             " to " + std::to_string(kMaxPictureSide);
          },
          "", "WxH"));
  add_report_options(*plot, options->report);
  // Runs inside app.parse() once the subcommand's options are read, so status must outlive the
  // parse. The ValidationError thrown here is a ParseError, which main turns into status 2.
  plot->callback([options, &status] {
    // Without this the default name for standard input would come out as "-.png".
    if (options->report.report == "-" && options->output.empty()) {
      throw CLI::ValidationError("-o", "a report read from standard input needs -o FILE");
    }
    status = run_plot(*options);
  });
}

}  // namespace km475::report_tool
