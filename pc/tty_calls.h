#pragma once
// The calls the host serial line makes on an open tty for its settings and its modem lines,
// behind one seam, so that tests can record them and make them fail. Each answers 0, or -1 with
// errno set, as the system call does; system() makes the real calls.
#include <termios.h>

namespace km475 {

class TtyCalls {
 public:
  virtual ~TtyCalls() = default;
  static TtyCalls& system();

  virtual int set_attributes(int fd, const termios& value);  // tcsetattr(fd, TCSANOW, value)
  virtual int get_attributes(int fd, termios& value);        // tcgetattr
  virtual int drain(int fd);                                 // tcdrain
  // The modem lines (TIOCM_DTR, TIOCM_RTS, ...): read (TIOCMGET), raise (TIOCMBIS) and lower
  // (TIOCMBIC) some of them. A device without modem lines (a pseudo-terminal) fails these.
  virtual int get_modem_lines(int fd, int& lines);
  virtual int raise_modem_lines(int fd, int lines);
  virtual int lower_modem_lines(int fd, int lines);
};

}  // namespace km475
