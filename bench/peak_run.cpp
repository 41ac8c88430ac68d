// Runs a command and tells what it cost: wall-clock seconds, CPU seconds (user and system) and
// peak resident memory.
//   peak_run RESULT COMMAND [ARG...]
// writes "wall_s cpu_s peak_kib status own_kib descendants_kib" to the file RESULT and ends
// with the command's status. peak_kib is the kernel's maximum RSS from wait4(): the largest of
// the command's own and those of the descendants it waited for (a maximum, not a sum).
// own_kib and descendants_kib split it: the command is traced (ptrace, following its forks),
// and each process's VmHWM is read from /proc/PID/status as it exits; own_kib is the command's,
// descendants_kib the largest of its descendant processes' (0 when it started none).
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// The VmHWM of a process that is still there (stopped at its exit), in KiB; 0 if unreadable.
long high_water_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

double seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s RESULT COMMAND [ARG...]\n", argv[0]);
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t command = fork();
  if (command < 0) {
    std::perror("fork");
    return 1;
  }
  if (command == 0) {
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execvp(argv[2], argv + 2);
    std::perror(argv[2]);
    _exit(127);
  }
  // The first stop is the command's exec; from there on its forks are traced as well. A
  // command that could not be started ends there instead.
  int status = 0;
  struct rusage usage {};
  if (wait4(command, &status, 0, &usage) < 0) {
    std::perror("wait4");
    return 1;
  }
  bool running = WIFSTOPPED(status);
  if (running) {
    ptrace(PTRACE_SETOPTIONS, command, nullptr,
           PTRACE_O_TRACEFORK | PTRACE_O_TRACEVFORK | PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
    ptrace(PTRACE_CONT, command, nullptr, nullptr);
  }
  long own_kib = 0;
  long descendants_kib = 0;
  while (running) {
    struct rusage any {};
    const pid_t pid = wait4(-1, &status, __WALL, &any);
    if (pid < 0) {
      if (errno == EINTR) continue;
      std::perror("wait4");
      return 1;
    }
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      if (pid == command) {
        usage = any;
        running = false;
      }
      continue;
    }
    if (!WIFSTOPPED(status)) continue;
    int deliver = 0;
    const int event = status >> 16;
    if (event == PTRACE_EVENT_EXIT) {
      const long kib = high_water_kib(pid);
      if (pid == command) {
        own_kib = kib;
      } else {
        descendants_kib = std::max(descendants_kib, kib);
      }
    } else if (event == 0 && WSTOPSIG(status) != SIGTRAP && WSTOPSIG(status) != SIGSTOP) {
      // A signal for the process: passed on. (SIGSTOP is how a newly traced process starts
      // and SIGTRAP how a traced exec stops, so neither is passed.)
      deliver = WSTOPSIG(status);
    }
    ptrace(PTRACE_CONT, pid, nullptr, deliver);
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const int exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::FILE* result = std::fopen(argv[1], "w");
  if (result == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(result, "%.3f %.3f %ld %d %ld %ld\n", wall,
               seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_maxrss, exit_status,
               own_kib, descendants_kib);
  std::fclose(result);
  return exit_status;
}
