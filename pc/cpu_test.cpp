// The interrupt flag as a lock: an interrupt waits while the main program has interrupts off,
// turning them off or on twice does nothing more, and an interrupt raised on the thread that
// holds them off is refused instead of hanging.
#include "pc/cpu.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>

namespace km475 {
namespace {

// Off and on again, twice each, leave the flag as the last call set it.
TEST(CpuTest, TurnsInterruptsOffAndOnOnce) {
  Cpu cpu;
  EXPECT_TRUE(cpu.interrupts_enabled());
  cpu.interrupts_on();  // already on: nothing
  cpu.interrupts_off();
  cpu.interrupts_off();  // already off: nothing (no self-deadlock)
  EXPECT_FALSE(cpu.interrupts_enabled());
  cpu.interrupts_on();
  cpu.interrupts_on();
  EXPECT_TRUE(cpu.interrupts_enabled());
  auto held = cpu.enter_interrupt();  // the lock is free again
  EXPECT_TRUE(held.owns_lock());
}

// An interrupt from another thread is taken only once interrupts are on again.
TEST(CpuTest, HoldsAnInterruptBackWhileInterruptsAreOff) {
  Cpu cpu;
  cpu.interrupts_off();
  auto taken = std::async(std::launch::async, [&cpu] {
    auto held = cpu.enter_interrupt();
    return cpu.interrupts_enabled();
  });
  EXPECT_EQ(taken.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  cpu.interrupts_on();
  EXPECT_TRUE(taken.get());
}

// Interrupts off while a handler runs waits for the handler to finish.
TEST(CpuTest, WaitsForARunningHandlerBeforeInterruptsGoOff) {
  Cpu cpu;
  auto held = cpu.enter_interrupt();
  auto off = std::async(std::launch::async, [&cpu] {
    cpu.interrupts_off();
    const bool enabled = cpu.interrupts_enabled();
    cpu.interrupts_on();
    return enabled;
  });
  EXPECT_EQ(off.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  held.unlock();
  EXPECT_FALSE(off.get());
}

// The thread that holds interrupts off cannot take an interrupt: refused, not hung.
TEST(CpuTest, RefusesAnInterruptOnTheThreadWithInterruptsOff) {
  Cpu cpu;
  cpu.interrupts_off();
  EXPECT_THROW(cpu.enter_interrupt(), std::logic_error);
  cpu.interrupts_on();
}

}  // namespace
}  // namespace km475
