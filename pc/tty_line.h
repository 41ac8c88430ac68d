#pragma once
// A UART's line side that is a host serial device (a POSIX tty) named by its path.
//
// Principles of operation:
// - The device is opened when the UART is first programmed (configure): O_RDWR, O_NOCTTY,
//   O_NONBLOCK, O_CLOEXEC; it must be a tty; it is locked for exclusive use with flock (a held
//   lock means busy) and TIOCEXCL; the termios found is saved, pending input is discarded, and
//   the line is set to raw 8-bit transfer with CLOCAL and CREAD and no flow control, at the
//   UART's speed and frame (pc/termios_settings.h).
// - Every configure applies the settings again: tcsetattr, then tcgetattr to learn what the
//   device driver took; a difference is noted in the trace. Settings the device refuses end the
//   line, with the error in the reason and the trace.
// - The UART's DTR and RTS (modem_control) drive the device's modem lines (TIOCMBIS,
//   TIOCMBIC), also when it opens after they were set. A device without modem lines (a
//   pseudo-terminal) is used without them.
// - release() waits (at most kDrainLimit) for the output queue to empty, puts the modem lines
//   and the termios back as found, gives up TIOCEXCL and the lock, and closes. The next
//   configure opens again. Settings that could not be put back are kept in restore_problem(),
//   for the program to report once its screen has ended.
// - A device that goes away (EIO, ENXIO, end of file, hang-up, error) is released without harm
//   and opened again at the next configure.
// - tcsetattr, tcgetattr and tcdrain are retried when a signal interrupts them; every other
//   failure is noted in the trace with its error.
// - A device that is missing, forbidden or busy leaves a silent line: configure opens nothing,
//   transmit drops the byte, and problem() says why, for the program to report.
// - transmit writes one byte, retrying on EINTR; when the device cannot take it within
//   kTransmitLimit the byte is dropped and transmit returns false, and so are the bytes of the
//   same text after it, at once (pc/stalled_text.h).
// - Reading is done by the interrupt-delivery thread (pc/interrupt_delivery.h) through
//   read_available(); the line tells it through the descriptor listener whenever its descriptor
//   opens or closes.
// Every member may be called from the main program and the delivery thread at once.
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "pc/serial_line.h"
#include "pc/stalled_text.h"
#include "pc/tty_calls.h"
#include "pc/unique_fd.h"

namespace km475 {

class Trace;

class TtyLine final : public SerialLine {
 public:
  static constexpr std::chrono::milliseconds kTransmitLimit{1000};
  static constexpr std::chrono::milliseconds kDrainLimit{1000};

  // path: the device; port: the port's name in messages and the trace ("COM1"); trace may be
  // nullptr; calls: the tty calls made on the open device (tests record them).
  TtyLine(std::string path, std::string port, Trace* trace, TtyCalls& calls = TtyCalls::system());
  ~TtyLine() override;  // releases the device
  TtyLine(const TtyLine&) = delete;
  TtyLine& operator=(const TtyLine&) = delete;

  void configure(const LineSettings& settings) override;
  bool transmit(std::uint8_t byte) override;
  // DTR and RTS of mcr become the device's modem lines.
  void modem_control(std::uint8_t mcr) override;

  // Restores the termios found, unlocks and closes; nothing when the device is not open.
  void release();

  // Opens and releases the device at once, to learn before the program starts whether it can
  // be used. Returns false when it cannot; problem() then says why.
  bool probe();

  bool is_open() const;
  // The open descriptor, -1 when the device is not open.
  int fd() const;
  // Why the line is silent ("/dev/ttyS1: no such device"); empty when it is open or has not
  // been tried yet.
  std::string problem() const;
  // Why the device's settings (or modem lines) could not be put back when it was last released
  // ("/dev/ttyUSB0: its settings could not be put back: Input/output error"); empty when they
  // were.
  std::string restore_problem() const;
  // The termios the device holds now, as read back after the last apply; nullopt when closed.
  std::optional<termios> current_termios() const;
  // The UART's settings from the last configure; nullopt before the first.
  std::optional<LineSettings> settings() const;
  const std::string& path() const { return path_; }
  const std::string& port() const { return port_; }

  // Called (from whichever thread opened or closed it) after the descriptor opens or closes.
  void set_descriptor_listener(std::function<void()> listener);

  // For the delivery thread: poll() reported revents on polled_fd. Reads what the device holds
  // into buffer and returns the number of bytes read (0 when nothing, or when polled_fd is no
  // longer this line's descriptor). Ends the line when the device has gone away.
  std::size_t read_available(int polled_fd, short revents, std::span<std::uint8_t> buffer);

 private:
  // Each *_locked member runs with mutex_ held.
  bool open_locked();
  void apply_locked();
  int put_modem_lines_locked(int on);
  void drive_modem_lines_locked();
  // gone: the device went away, so what cannot be put back is only noted in the trace.
  void release_locked(bool gone);
  // error: the errno that ended the line, 0 for an end of file or a hang-up.
  void end_locked(int error);
  void note(std::string_view text);
  void notify_listener();

  const std::string path_;
  const std::string port_;
  Trace* const trace_;
  TtyCalls& calls_;

  mutable std::mutex mutex_;
  UniqueFd fd_;
  termios found_{};                       // the termios to put back on release
  std::optional<termios> current_;        // what the device took at the last apply
  std::optional<LineSettings> settings_;  // the UART's settings, from the last configure
  std::string problem_;
  std::string restore_problem_;
  std::optional<std::uint8_t> mcr_;  // the UART's modem control register, once it was written
  std::optional<int> found_lines_;   // DTR and RTS as found; nullopt: the device has no lines
  StalledText stalled_;              // whether the rest of a text is dropped at once
  std::function<void()> listener_;
};

// The reason text for an open or lock that failed with error (an errno value) on path; the
// hints say what to do (a forbidden device names the dialout group).
std::string open_failure_text(const std::string& path, int error);

}  // namespace km475
