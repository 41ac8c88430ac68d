#pragma once
// Whether a serial device named on the command line is in fact the terminal the program runs on
// (the user's keys would then be taken as the meter's replies and the commands written over the
// screen).
#include <span>
#include <string>

namespace km475 {

// True when path names the controlling terminal (/dev/tty) or the same terminal as one of
// terminal_fds (the program's standard input, output and error). A path that cannot be looked at
// is not the terminal: opening it will say what is wrong.
bool is_own_terminal(const std::string& path, std::span<const int> terminal_fds);

// The message that refuses path as a serial device because it is the program's own terminal.
std::string own_terminal_text(const std::string& path);

}  // namespace km475
