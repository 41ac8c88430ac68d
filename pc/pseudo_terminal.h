#pragma once
// A pseudo-terminal pair for tests and benchmarks of the host serial line: the slave's path is
// the "device" a TtyLine opens; the master is the far end of the cable.
//
// Linux keeps one termios per pair, readable from the master, so what the line set on the
// device can be checked from here.
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "pc/unique_fd.h"

namespace km475 {

class PseudoTerminal {
 public:
  // A new pair with its master open (blocking, close-on-exec); nullopt when none can be made.
  static std::optional<PseudoTerminal> open();

  int master() const { return master_.get(); }
  const std::string& slave_path() const { return slave_path_; }
  // Pulls the cable: the slave side sees a hang-up.
  void close_master() { master_.reset(); }

  // The termios the device holds now.
  std::optional<termios> termios_now() const;
  // Writes all of bytes to the master; false on an error.
  bool write(std::span<const std::uint8_t> bytes) const;
  bool write(std::string_view text) const;
  // What the master receives until count bytes have come or limit has passed.
  std::string read(std::size_t count, std::chrono::milliseconds limit) const;

 private:
  PseudoTerminal(UniqueFd master, std::string slave_path);

  UniqueFd master_;
  std::string slave_path_;
};

}  // namespace km475
