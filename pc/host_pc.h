#pragma once
// The software PC wired to the host: each port's line side is a host serial device (TtyLine),
// and the interrupt-delivery thread hands every byte the devices bring to the PC as one
// interrupt. The serial driver runs on pc() and must be gone before the HostPc.
//
// Order of life:
//   construction  the lines exist and are plugged into their UARTs; no device is open yet, so
//                 the caller may probe() each line and report its problem first;
//   start()       the delivery thread watches the lines and runs;
//   shut_down()   no more bytes delivered, the lines unplugged from the UARTs, then the devices
//                 released with their settings put back. The destructor does it too.
#include <sys/types.h>

#include <array>
#include <optional>
#include <string>

#include "pc/interrupt_delivery.h"
#include "pc/software_pc.h"
#include "pc/tty_line.h"

namespace km475 {

class Trace;

class HostPc {
 public:
  static constexpr int kPortCount = SoftwarePc::kPortCount;
  // The host device behind each port (index 0: port 1, named "COM1"); nullopt: no line, the
  // port stays silent.
  using Devices = std::array<std::optional<std::string>, kPortCount>;

  // trace may be nullptr; it must outlive the HostPc.
  HostPc(const Devices& devices, Trace* trace);
  ~HostPc();
  HostPc(const HostPc&) = delete;
  HostPc& operator=(const HostPc&) = delete;

  SoftwarePc& pc() { return pc_; }
  // The line of port port_index, nullptr when the port has none.
  TtyLine* line(int port_index);
  // Starts delivering the lines' bytes (the lines are watched from the first call on). False
  // when nothing can be received: no descriptor was left for the delivery thread's wake-up, or
  // the HostPc was shut down.
  bool start();
  // Stops delivery, unplugs the lines and releases their devices, in that order; nothing the
  // second time. The lines stay readable (problem(), is_open()).
  void shut_down();
  // The delivery thread's kernel id, 0 when it does not run.
  pid_t delivery_thread_id() const { return delivery_.thread_id(); }

 private:
  std::array<std::optional<TtyLine>, kPortCount> lines_;
  SoftwarePc pc_;
  InterruptDelivery delivery_{pc_};
  bool watching_ = false;
  bool shut_down_ = false;
};

}  // namespace km475
