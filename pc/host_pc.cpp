/*
 * Joins each configured device to its port at construction, feeds the bytes in through a delivery
 * thread once started, and takes it all apart once.
 */
#include "pc/host_pc.h"

#include <cstddef>

namespace km475 {

HostPc::HostPc(const Devices& devices, Trace* trace) {
  for (int index = 0; index < kPortCount; ++index) {
    const auto& device = devices[static_cast<std::size_t>(index)];
    if (!device) continue;
    auto& line = lines_[static_cast<std::size_t>(index)];
    line.emplace(*device, "COM" + std::to_string(index + 1), trace);
    pc_.attach_line(index, &*line);
  }
}

HostPc::~HostPc() { shut_down(); }

TtyLine* HostPc::line(int port_index) {
  auto& line = lines_.at(static_cast<std::size_t>(port_index));
  return line ? &*line : nullptr;
}

bool HostPc::start() {
  if (shut_down_) return false;
  // watch() appends without looking for duplicates, so a second start() must not register the
  // lines again.
  if (!watching_) {
    watching_ = true;
    for (int index = 0; index < kPortCount; ++index) {
      if (TtyLine* l = line(index)) delivery_.watch(index, *l);
    }
  }
  return delivery_.start();
}

void HostPc::shut_down() {
  if (shut_down_) return;
  shut_down_ = true;
  // Joins the thread first, so it cannot be reading a line while its device is released.
  delivery_.stop();
  for (int index = 0; index < kPortCount; ++index) {
    TtyLine* l = line(index);
    if (l == nullptr) continue;
    pc_.attach_line(index, nullptr);
    l->release();
  }
}

}  // namespace km475
