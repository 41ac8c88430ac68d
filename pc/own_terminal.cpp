/*
 * Tells whether a path names one of the program's own terminals, by device number and not by name,
 * so a link to the terminal is recognised too.
 */
#include "pc/own_terminal.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace km475 {
namespace {

// /dev/tty: whichever terminal controls the process that opens it.
constexpr unsigned kControllingTerminalMajor = 5;
constexpr unsigned kControllingTerminalMinor = 0;

}  // namespace

bool is_own_terminal(const std::string& path, std::span<const int> terminal_fds) {
  struct stat device {};
  if (::stat(path.c_str(), &device) != 0 || !S_ISCHR(device.st_mode)) return false;
  // /dev/tty has a device number of its own, so the comparison below would not match it to the
  // terminal behind it.
  if (major(device.st_rdev) == kControllingTerminalMajor &&
      minor(device.st_rdev) == kControllingTerminalMinor) {
    return true;
  }
  for (const int fd : terminal_fds) {
    struct stat terminal {};
    // Descriptors that are closed or redirected to a file are passed over.
    if (::isatty(fd) == 1 && ::fstat(fd, &terminal) == 0 && S_ISCHR(terminal.st_mode) &&
        terminal.st_rdev == device.st_rdev) {
      return true;
    }
  }
  return false;
}

std::string own_terminal_text(const std::string& path) {
  return path +
         ": is the terminal km475 runs on, not a serial device (name the device the meter "
         "is plugged into)";
}

}  // namespace km475
