#pragma once
// A system call made again while a signal interrupts it (EINTR), for the calls that answer 0 on
// success and -1 with errno set on failure (tcsetattr, tcgetattr, tcdrain, ioctl).
#include <cerrno>

namespace km475::text {

// Runs call until it succeeds or fails for another reason than EINTR; answers its last result
// (0, or -1 with errno kept).
template <typename Call>
int retrying(Call call) {
  int result = 0;
  do {
    result = call();
  } while (result != 0 && errno == EINTR);
  return result;
}

}  // namespace km475::text
