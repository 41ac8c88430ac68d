#pragma once
// A text written whole to a file descriptor: every file, log and terminal line the programs
// write goes out this way.
#include <cstddef>
#include <string_view>

namespace km475::text {

struct WriteOutcome {
  std::size_t written = 0;  // the bytes that went in
  int error = 0;            // 0 when all went in, else the errno of the failure
  bool ok() const { return error == 0; }
};

// Writes all of text to fd, again after an interruption (EINTR) and after a short write. Stops
// at the first failure; a write that stores nothing (a full disk) fails with EIO.
WriteOutcome write_all(int fd, std::string_view text);

}  // namespace km475::text
