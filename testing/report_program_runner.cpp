/*
 * Runs the report binary as a child process with its standard streams bound to three files in the
 * work directory, waits for it to end, then reads the output files back. With files instead of
 * pipes, a long output cannot fill a buffer and block the child.
 */
#include "testing/report_program_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "testing/file_contents.h"

extern char** environ;

namespace km475::testing {

ProgramRun run_report_program(std::vector<std::string> args, const std::string& input,
                              const std::string& work) {
  const std::string in = work + "/stdin", out = work + "/stdout", err = work + "/stderr";
  write_file(in, input);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  args.insert(args.begin(), KM475_REPORT);
  std::vector<char*> argv;
  // These pointers lead into the strings of args, so the program name goes in first: inserting it
  // later could move the strings.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, KM475_REPORT, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {-1, "", "posix_spawn failed"};
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  return {WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, file_contents(out), file_contents(err)};
}

}  // namespace km475::testing
