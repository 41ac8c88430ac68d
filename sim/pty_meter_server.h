#pragma once
// The simulated meter on a new pseudo-terminal, served in real time on its own thread.
//
// The slave side is the "serial device" a program opens; the server reads what the program
// sends from the master side, takes the line settings the program gave the device (the slave's
// termios: speed, parity, data and stop bits) at the moment the bytes are read, feeds them to a
// SimulatedMeter and writes each reply byte to the master at its moment. The server keeps a
// descriptor of the slave open itself, so the program may close the device and open it again;
// until the program sets it, the device stands in raw 8-bit mode at the meter's own speed.
// A reply byte that the device cannot take (nobody has read the earlier ones) is lost, as on a
// line with nobody listening.
#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "pc/unique_fd.h"
#include "sim/simulated_meter.h"

namespace km475::sim {

class PtyMeterServer {
 public:
  // Called on the server's thread for every line the meter hears.
  using LineObserver = std::function<void(const HeardLine&)>;

  explicit PtyMeterServer(MeterOptions options, LineObserver observer = {});
  ~PtyMeterServer();  // stops the thread
  PtyMeterServer(const PtyMeterServer&) = delete;
  PtyMeterServer& operator=(const PtyMeterServer&) = delete;

  // Makes the pseudo-terminal and starts serving it. False when that fails; error() says why.
  // Nothing when it runs already.
  bool start();
  // Ends the thread and closes the pseudo-terminal (the device path goes away); nothing when
  // it does not run.
  void stop();
  bool running() const { return thread_.joinable(); }

  // The device path of the slave, e.g. "/dev/pts/7"; empty before start().
  const std::string& slave_path() const { return slave_path_; }
  const std::string& error() const { return error_; }
  // Set when the thread ended by itself on a read or poll error (error() then says why).
  bool failed() const { return failed_.load(); }

 private:
  bool open_pseudo_terminal();
  void serve();
  bool fail(const std::string& what);

  MeterOptions options_;
  LineObserver observer_;
  UniqueFd master_;
  UniqueFd slave_;
  UniqueFd wake_;
  std::string slave_path_;
  std::string error_;
  std::atomic<bool> failed_{false};
  std::thread thread_;
};

}  // namespace km475::sim
