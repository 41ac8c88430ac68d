// Fuzz target: random interleavings of received bytes, snapshots, takes and flushes through the
// serial driver's receive ring, with the port switched now and then, against a plain model of
// the ring (a queue that drops what arrives while 1024 bytes are held).
//
// The input is a list of operations, one byte each (some followed by their bytes):
//   0x00-0x3F  n = (op & 0x3F) + 1: the next n input bytes arrive, one interrupt each
//   0x40-0x7F  a burst: ((op & 0x3F) + 1) * 17 copies of the next input byte arrive
//   0x80-0x9F  a snapshot (COMRECSTR without removing)
//   0xA0-0xBF  a take (COMRECSTR removing)
//   0xC0-0xDF  FLUSHBUF
//   0xE0-0xFF  the other port selected and its receive interrupt installed (the ring stays)
//
// After every operation it stops unless the count is within the ring's capacity and equals the
// model's, and the indices are slots of the ring with write_index == (read_index + count) % 1024.
// Every snapshot and take, and a take at the end, must give exactly the model's bytes: nothing
// lost that fitted, nothing invented, nothing out of order.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "serial/port_io.h"
#include "serial/registers.h"
#include "serial/serial_driver.h"

namespace {

using km475::kRingSize;

constexpr std::uint8_t kVectors[] = {0x0C, 0x0B};
constexpr std::uint16_t kDataPorts[] = {0x3F8, 0x2F8};
constexpr std::size_t kIoAddresses = 0x400;  // the PC's I/O space the driver uses
constexpr std::size_t kVectorCount = 256;
constexpr int kRate = 2400;
constexpr std::uint8_t kKindMask = 0xE0;
constexpr std::uint8_t kBurstBit = 0x40;
constexpr std::uint8_t kCountMask = 0x3F;
constexpr int kBurstStep = 17;  // 64 bursts from 17 to 1088 bytes: the ring fills at once
constexpr std::uint8_t kSnapshot = 0x80;
constexpr std::uint8_t kTake = 0xA0;
constexpr std::uint8_t kFlush = 0xC0;
constexpr std::uint8_t kSwitchPort = 0xE0;

void require(bool holds) {
  if (!holds) std::abort();
}

// The platform operations at their plainest, for speed: a byte per I/O address, the
// transmitter always empty, and the vectors set.
class PlainPortIo final : public km475::PortIo {
 public:
  std::uint8_t in(std::uint16_t port) override {
    if (port == kDataPorts[0] + km475::uart::kLineStatus ||
        port == kDataPorts[1] + km475::uart::kLineStatus) {
      return km475::uart::kLsrTransmitHoldingEmpty;
    }
    return registers_.at(port);
  }
  void out(std::uint16_t port, std::uint8_t value) override { registers_.at(port) = value; }
  void interrupts_off() override {}
  void interrupts_on() override {}
  void set_vector(std::uint8_t vector, km475::InterruptHandler* handler) override {
    vectors_[vector] = handler;
  }
  void bios_serial_init(std::uint8_t /*bios_port*/, std::uint8_t /*parameters*/) override {}

  // A byte arrives at the UART of data_port and the vector's handler is entered; false when the
  // vector points nowhere.
  bool interrupt(std::uint8_t vector, std::uint16_t data_port, std::uint8_t byte) {
    km475::InterruptHandler* handler = vectors_[vector];
    if (handler == nullptr) return false;
    registers_.at(data_port) = byte;
    handler->on_interrupt();
    return true;
  }

 private:
  std::array<std::uint8_t, kIoAddresses> registers_{};
  std::array<km475::InterruptHandler*, kVectorCount> vectors_{};
};

class RingUnderTest {
 public:
  RingUnderTest() { select(0); }

  void arrive(std::uint8_t byte) {
    require(io_.interrupt(kVectors[port_], kDataPorts[port_], byte));
    if (model_.size() < kRingSize) model_.push_back(static_cast<char>(byte));
  }

  void snapshot() {
    const std::string held = driver_.COMRECSTR(false);
    require(held == model_);
  }

  void take() {
    const std::string held = driver_.COMRECSTR(true);
    require(held == model_);
    model_.clear();
  }

  void flush() {
    driver_.FLUSHBUF();
    model_.clear();
  }

  void switch_port() { select(1 - port_); }

  void check() const {
    const km475::COMSTATE& state = driver_.state();
    const std::uint16_t count = state.count.load();
    const std::uint16_t read_index = state.read_index.load();
    const std::uint16_t write_index = state.write_index.load();
    require(count <= kRingSize);
    require(read_index < kRingSize && write_index < kRingSize);
    require(write_index == (read_index + count) % kRingSize);
    require(count == model_.size());
  }

 private:
  void select(int port) {
    port_ = port;
    require(driver_.SETUPCOM(port + 1, kRate, "N", 8, 1));
    driver_.INSTALLBUF();
  }

  PlainPortIo io_;
  km475::SerialDriver driver_{io_};
  std::string model_;  // the bytes the ring should hold, oldest first
  int port_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RingUnderTest ring;
  std::size_t at = 0;
  while (at < size) {
    const std::uint8_t op = data[at++];
    if ((op & 0x80) == 0) {
      const int n = op & kCountMask;
      if ((op & kBurstBit) != 0) {
        if (at == size) break;
        const std::uint8_t byte = data[at++];
        for (int i = 0; i < (n + 1) * kBurstStep; ++i) ring.arrive(byte);
      } else {
        for (int i = 0; i <= n && at < size; ++i) ring.arrive(data[at++]);
      }
    } else {
      switch (op & kKindMask) {
        case kSnapshot:
          ring.snapshot();
          break;
        case kTake:
          ring.take();
          break;
        case kFlush:
          ring.flush();
          break;
        case kSwitchPort:
          ring.switch_port();
          break;
      }
    }
    ring.check();
  }
  ring.take();
  return 0;
}
