#pragma once
// For the tests of km475-report as a program: runs the built binary with arguments and a
// standard input, and hands back its status and what it wrote.
#include <string>
#include <vector>

namespace km475::testing {

struct ProgramRun {
  int status;  // the exit status; -1 when it did not exit
  std::string out, err;
};

// Runs km475-report with args; work is a directory for the captured streams.
ProgramRun run_report_program(std::vector<std::string> args, const std::string& input,
                              const std::string& work);

}  // namespace km475::testing
