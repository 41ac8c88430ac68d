/*
 * Repeats write and sync calls until they finish or a real error stops them, so callers need not
 * handle interruptions.
 */
#include "text/write_all.h"

#include <unistd.h>

#include <cerrno>

#include "text/retrying.h"

namespace km475::text {

WriteOutcome write_all(int fd, std::string_view text) {
  WriteOutcome outcome;
  while (outcome.written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + outcome.written, text.size() - outcome.written);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes sets no errno; EIO stands in, and the loop cannot spin.
    if (n <= 0) {
      outcome.error = n < 0 ? errno : EIO;
      break;
    }
    outcome.written += static_cast<std::size_t>(n);
  }
  return outcome;
}

bool sync_data(int fd, const SyncFunction& sync) {
  const int synced = retrying([&] { return sync ? sync(fd) : ::fdatasync(fd); });
  // errno is read only after a failed call.
  return synced == 0 || errno == EINVAL;
}

}  // namespace km475::text
