#pragma once
// The processor's interrupt flag, for a program whose interrupts arrive on another thread.
//
// "Interrupts off" is a lock that the main program holds: interrupts_off() takes it (waiting
// while an interrupt handler runs), interrupts_on() lets it go. The delivering thread takes the
// same lock for each interrupt and runs the handler while it holds it, so a handler never runs
// while the main program has interrupts off, and the main program's interrupts-off span never
// overlaps a handler. Only the main program calls interrupts_off and interrupts_on; calling
// either again in the state it sets does nothing.
#include <atomic>
#include <mutex>
#include <thread>

namespace km475 {

class Cpu {
 public:
  void interrupts_off();
  void interrupts_on();
  // The flag as the main program set it.
  bool interrupts_enabled() const { return enabled_.load(std::memory_order_acquire); }

  // Holds the processor for one interrupt: waits while interrupts are off. Throws
  // std::logic_error when the calling thread itself holds interrupts off (it would wait for
  // itself for ever).
  std::unique_lock<std::mutex> enter_interrupt();

 private:
  std::mutex flag_;
  std::atomic<bool> enabled_{true};
  std::atomic<std::thread::id> holder_{};  // the thread that holds interrupts off, if any
};

}  // namespace km475
