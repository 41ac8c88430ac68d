#pragma once
// The serial driver's whole state: the selected port's addresses and interrupt-controller
// values, and the 1024-byte receive ring.
//
// The receive routine runs on another thread (the software PC's interrupt delivery), so the
// three ring fields are atomics. The receive routine is the only writer of write_index and the
// only code that increments count; it stores a byte before it publishes the new count (release),
// and the reader takes count once (acquire) and copies only bytes that count already covers.
// Invariant: write_index == (read_index + count) % kRingSize.
#include <array>
#include <atomic>
#include <cstdint>

namespace km475 {

inline constexpr std::uint16_t kRingSize = 1024;

struct COMSTATE {
  std::uint8_t pic_unmask = 0xEF;   // AND-mask that enables the selected line at the 8259
  std::uint8_t pic_mask = 0x10;     // OR-mask that disables it
  std::uint8_t eoi_command = 0x64;  // specific end-of-interrupt for the selected line
  std::uint16_t data_port = 0x3F8;
  std::uint16_t ier_port = 0x3F9;
  std::uint16_t lcr_port = 0x3FB;
  std::uint16_t mcr_port = 0x3FC;
  std::uint16_t lsr_port = 0x3FD;
  std::array<std::uint8_t, kRingSize> ring{};
  std::atomic<std::uint16_t> write_index{0};  // slot for the next received byte
  std::atomic<std::uint16_t> read_index{0};   // slot of the oldest byte held
  std::atomic<std::uint16_t> count{0};        // bytes held, 0 to kRingSize
  std::uint16_t bios_port = 0;                // 0: first port, 1: second port
};

}  // namespace km475
