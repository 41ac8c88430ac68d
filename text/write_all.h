#pragma once
// A text written whole to a file descriptor: every file, log and terminal line the programs
// write goes out this way; and what was written put on disk.
#include <cstddef>
#include <functional>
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

// Puts the data written to a descriptor on disk; 0 or -1 with errno, as fdatasync.
using SyncFunction = std::function<int(int fd)>;

// Puts what was written to fd on disk with sync (empty, as everywhere but in tests: fdatasync),
// again after an interruption (EINTR). True when it is on disk, or fd is a special file (a pipe,
// a terminal, /dev/null: EINVAL) that has nothing to put there.
bool sync_data(int fd, const SyncFunction& sync = {});

}  // namespace km475::text
