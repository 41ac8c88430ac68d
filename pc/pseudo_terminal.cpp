/*
 * Creates a kernel terminal pair, keeps the master's descriptor and the slave's path, and moves
 * bytes through the master. open() hands out an object only once the slave is unlocked and its
 * path known. Writing goes through one byte-span routine, while reading gathers pieces until the
 * count or the time limit is reached.
 */
#include "pc/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include "text/write_all.h"

namespace km475 {

std::optional<PseudoTerminal> PseudoTerminal::open() {
  UniqueFd master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!master.valid() || ::grantpt(master.get()) != 0 || ::unlockpt(master.get()) != 0) {
    return std::nullopt;
  }
  char name[128];
  if (::ptsname_r(master.get(), name, sizeof name) != 0) return std::nullopt;
  return PseudoTerminal(std::move(master), name);
}

PseudoTerminal::PseudoTerminal(UniqueFd master, std::string slave_path)
    : master_(std::move(master)), slave_path_(std::move(slave_path)) {}

std::optional<termios> PseudoTerminal::termios_now() const {
  termios t{};
  if (::tcgetattr(master_.get(), &t) != 0) return std::nullopt;
  return t;
}

bool PseudoTerminal::write(std::span<const std::uint8_t> bytes) const {
  return text::write_all(master_.get(), {reinterpret_cast<const char*>(bytes.data()), bytes.size()})
      .ok();
}

bool PseudoTerminal::write(std::string_view text) const {
  return write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string PseudoTerminal::read(std::size_t count, std::chrono::milliseconds limit) const {
  // Fixed once, so neither partial reads nor signals stretch the limit.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string got;
  while (got.size() < count) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Less than a millisecond left truncates to 0 and ends the wait; a negative timeout would make
    // poll() wait for ever.
    if (left.count() <= 0) break;
    pollfd p{master_.get(), POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (p.revents & POLLIN) == 0) break;
    char buffer[256];
    // Never takes more than was asked: for a count of 300, at most 256 bytes and then the rest,
    // leaving later bytes for the next call.
    const ssize_t n = ::read(master_.get(), buffer, std::min(sizeof buffer, count - got.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

}  // namespace km475
