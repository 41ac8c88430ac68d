/*
 * Keeps the interrupt flag as a mutex plus the id of the thread that turned interrupts off, so
 * repeated calls can be recognised.
 */
#include "pc/cpu.h"

#include <stdexcept>

namespace km475 {

void Cpu::interrupts_off() {
  // Locking a std::mutex that the same thread already holds is undefined, so the holder returns
  // early.
  if (holder_.load() == std::this_thread::get_id()) return;
  flag_.lock();
  holder_.store(std::this_thread::get_id());
  enabled_.store(false, std::memory_order_release);
}

void Cpu::interrupts_on() {
  if (holder_.load() != std::this_thread::get_id()) return;
  enabled_.store(true, std::memory_order_release);
  holder_.store(std::thread::id{});
  flag_.unlock();
}

std::unique_lock<std::mutex> Cpu::enter_interrupt() {
  if (holder_.load() == std::this_thread::get_id()) {
    throw std::logic_error("an interrupt was raised on the thread that has interrupts off");
  }
  return std::unique_lock<std::mutex>(flag_);
}

}  // namespace km475
