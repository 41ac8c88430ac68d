// durability_gbench: the cost of putting one report record on disk. A Google Benchmark over the
// report storage the program uses (FileReportStorage: one write loop, then fdatasync) appending
// a model-3 record line (79 characters and its carriage return and line feed) to a file in the
// given directory, which should be on the disk the reports go to.
//
//   durability_gbench --directory=DIR [--pass-period=SECONDS] [Google Benchmark options]
//
// After the benchmark it prints the time of one record write (the median of the repetitions
// when --benchmark_repetitions is given) and, when a pass period (measured by the pace
// benchmark in the same run) is given, that time as a share of it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/file_report_storage.h"

namespace {

constexpr std::string_view kDirectoryOption = "--directory=";
constexpr std::string_view kPassPeriodOption = "--pass-period=";
constexpr std::string_view kReportName = "/durability_bench.report";
// A record line of models 2 and 3 with readings of nominal widths: 79 characters.
constexpr std::string_view kRecordLine =
    "14:03:07 110.00   2.50 271.4 WT  0.950PF  275.0VA   85.9VR  60.00Hz      12.345\r\n";
constexpr std::size_t kRecordCharacters = 79;
static_assert(kRecordLine.size() == kRecordCharacters + 2, "79 characters, CR and LF");
constexpr int kExitUsage = 2;
constexpr double kMillisecondsPerSecond = 1000.0;
constexpr double kPercent = 100.0;
constexpr std::string_view kMedian = "median";

std::string g_report_path;  // set once in main before the benchmark runs

void BM_RecordWriteWithFdatasync(benchmark::State& state) {
  km475::FileReportStorage storage;
  if (!storage.create(g_report_path)) {
    state.SkipWithError("cannot create the report file");
    return;
  }
  for (auto _ : state) {
    if (!storage.write(kRecordLine)) {
      state.SkipWithError("record write failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(kRecordLine.size()));
  storage.close();
  ::unlink(g_report_path.c_str());
}
BENCHMARK(BM_RecordWriteWithFdatasync)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The console report, keeping the real time of one iteration (seconds) of the last run.
class RememberingReporter final : public benchmark::ConsoleReporter {
 public:
  RememberingReporter() : ConsoleReporter(OO_Tabular) {}  // no colour codes: output is kept
  // With repetitions, the median of them; otherwise the one run.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == kMedian;
      if (run.run_type == Run::RT_Iteration && !seconds_per_write_) {
        seconds_per_write_ = run.real_accumulated_time / static_cast<double>(run.iterations);
      } else if (median) {
        seconds_per_write_ =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      }
    }
  }
  std::optional<double> seconds_per_write() const { return seconds_per_write_; }

 private:
  std::optional<double> seconds_per_write_;
};

std::optional<std::string_view> option_value(std::string_view argument, std::string_view option) {
  if (argument.substr(0, option.size()) != option) return std::nullopt;
  return argument.substr(option.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string> directory;
  std::optional<double> pass_period;
  std::vector<char*> benchmark_arguments{argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (const auto value = option_value(argument, kDirectoryOption)) {
      directory = std::string(*value);
    } else if (const auto period = option_value(argument, kPassPeriodOption)) {
      pass_period = std::stod(std::string(*period));
    } else {
      benchmark_arguments.push_back(argv[i]);
    }
  }
  if (!directory || directory->empty()) {
    std::fputs("usage: durability_gbench --directory=DIR [--pass-period=SECONDS]\n", stderr);
    return kExitUsage;
  }
  g_report_path = *directory + std::string(kReportName);

  int benchmark_argc = static_cast<int>(benchmark_arguments.size());
  benchmark::Initialize(&benchmark_argc, benchmark_arguments.data());
  if (benchmark::ReportUnrecognizedArguments(benchmark_argc, benchmark_arguments.data())) {
    return kExitUsage;
  }
  RememberingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const auto seconds = reporter.seconds_per_write();
  if (!seconds) {
    std::fputs("durability_gbench: no record write was measured\n", stderr);
    return 1;
  }
  std::printf("record write (%zu bytes, write + fdatasync) in %s: %.3f ms\n", kRecordLine.size(),
              directory->c_str(), *seconds * kMillisecondsPerSecond);
  if (pass_period) {
    std::printf("share of the 9600-baud pass period (%.3f s): %.2f %%\n", *pass_period,
                *seconds / *pass_period * kPercent);
  }
  return 0;
}
