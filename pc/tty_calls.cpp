/*
 * Hands tty calls straight to the operating system, result and errno untouched; an interrupted
 * call (EINTR) is not repeated here, so TtyLine wraps these in retrying.
 */
#include "pc/tty_calls.h"

#include <sys/ioctl.h>

namespace km475 {

TtyCalls& TtyCalls::system() {
  static TtyCalls calls;
  return calls;
}

int TtyCalls::set_attributes(int fd, const termios& value) {
  return ::tcsetattr(fd, TCSANOW, &value);
}

int TtyCalls::get_attributes(int fd, termios& value) { return ::tcgetattr(fd, &value); }

int TtyCalls::drain(int fd) { return ::tcdrain(fd); }

int TtyCalls::get_modem_lines(int fd, int& lines) { return ::ioctl(fd, TIOCMGET, &lines); }

// The ioctl takes the mask by address; lines whose bits are clear keep their state.
int TtyCalls::raise_modem_lines(int fd, int lines) { return ::ioctl(fd, TIOCMBIS, &lines); }

int TtyCalls::lower_modem_lines(int fd, int lines) { return ::ioctl(fd, TIOCMBIC, &lines); }

}  // namespace km475
