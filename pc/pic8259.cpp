/*
 * Bit 0 of the offset picks the mask register or the command decoder, which counts
 * end-of-interrupts and never touches the mask.
 */
#include "pc/pic8259.h"

namespace km475 {

namespace {
constexpr std::uint16_t kCommandOffset = 0;
constexpr std::uint16_t kOffsetMask = 0x01;
constexpr std::uint8_t kNothingToRead = 0;
}  // namespace

std::uint8_t Pic8259::read(std::uint16_t offset) const {
  if ((offset & kOffsetMask) == kCommandOffset) return kNothingToRead;
  return state_.imr;
}

void Pic8259::write(std::uint16_t offset, std::uint8_t value) {
  if ((offset & kOffsetMask) != kCommandOffset) {
    state_.imr = value;
    return;
  }
  const auto command = static_cast<std::uint8_t>(value & pic::kEoiCommandMask);
  if (command == pic::kSpecificEoi) {
    ++state_.specific_eois[value & pic::kLevelMask];
    ++state_.eois;
  } else if (command == pic::kNonSpecificEoi) {
    ++state_.eois;
  }
}

// A set bit blocks its line.
bool Pic8259::unmasked(int line) const { return (state_.imr & (1U << line)) == 0; }

}  // namespace km475
