/*
 * Routes port accesses to the 8259 or a UART, and turns arriving bytes into handler calls. An
 * outgoing write has two phases: under the bus lock the registers change and collect requests,
 * then carry_out() passes those to the line unlocked. An arriving byte takes the processor first,
 * then the bus to load the UART and find the handler, which runs after the bus is released.
 */
#include "pc/software_pc.h"

#include "pc/bios_serial.h"
#include "serial/registers.h"

namespace km475 {

namespace {

// How each port is wired on the board.
struct PortWiring {
  std::uint16_t base;
  int irq;
  std::uint8_t vector;
};

// The position here is the port index: it also selects the entry in ports_ and equals the BIOS
// port number.
constexpr std::array<PortWiring, SoftwarePc::kPortCount> kWiring{{
    {0x3F8, 4, 0x0C},
    {0x2F8, 3, 0x0B},
}};

constexpr std::uint8_t kEmptyBus = 0xFF;
constexpr int kNoPort = -1;

std::size_t slot(int port_index) { return static_cast<std::size_t>(port_index); }

bool is_pic_port(std::uint16_t port) { return port == pic::kCommandPort || port == pic::kMaskPort; }

}  // namespace

SoftwarePc::SoftwarePc() { update_irq(); }

// Address 0x3FD gives index 0 and offset 5; offset stays as it was when no port matches.
int SoftwarePc::port_index_at(std::uint16_t address, std::uint16_t& offset) {
  for (std::size_t i = 0; i < kWiring.size(); ++i) {
    if (address >= kWiring[i].base && address < kWiring[i].base + uart::kRegisterCount) {
      offset = static_cast<std::uint16_t>(address - kWiring[i].base);
      return static_cast<int>(i);
    }
  }
  return kNoPort;
}

std::uint8_t SoftwarePc::in(std::uint16_t port) {
  std::lock_guard bus(bus_);
  if (is_pic_port(port)) return pic_.read(static_cast<std::uint16_t>(port - pic::kCommandPort));
  std::uint16_t offset = 0;
  const int index = port_index_at(port, offset);
  if (index == kNoPort) return kEmptyBus;
  const std::uint8_t value = ports_[slot(index)].uart.read(offset);
  // Reading can change the device: taking the byte from the data register lowers the interrupt
  // line.
  update_irq();
  return value;
}

// The caller holds bus_ and calls update_irq() afterwards, so a series of writes needs just one
// update. A write to the 8259 returns kNoPort, as it has nothing for a line.
int SoftwarePc::write_locked(std::uint16_t port, std::uint8_t value, LineRequests& requests) {
  if (is_pic_port(port)) {
    pic_.write(static_cast<std::uint16_t>(port - pic::kCommandPort), value);
    return kNoPort;
  }
  std::uint16_t offset = 0;
  const int index = port_index_at(port, offset);
  if (index != kNoPort) ports_[slot(index)].uart.write(offset, value, requests);
  return index;
}

void SoftwarePc::out(std::uint16_t port, std::uint8_t value) {
  LineRequests requests;
  int index = kNoPort;
  {
    std::lock_guard bus(bus_);
    index = write_locked(port, value, requests);
    update_irq();
  }
  // Must follow the release of bus_: carry_out() locks it again, and the mutex is not recursive.
  if (index != kNoPort) carry_out(index, requests);
}

void SoftwarePc::bios_serial_init(std::uint8_t bios_port, std::uint8_t parameters) {
  const auto writes = bios_serial_init_writes(bios_port, parameters);
  if (writes.empty()) return;  // no such port: the BIOS does nothing
  LineRequests requests;
  {
    // One step for everyone else: nobody sees the divisor latch open.
    std::lock_guard bus(bus_);
    // All writes share one set of requests, so the line is told once, after the last of them.
    for (const auto& w : writes) write_locked(w.port, w.value, requests);
    update_irq();
  }
  carry_out(bios_port, requests);
}

void SoftwarePc::carry_out(int port_index, const LineRequests& requests) {
  SerialLine* line = nullptr;
  {
    std::lock_guard bus(bus_);
    // The copied pointer is used after the lock is released, so detaching the line does not stop a
    // call already under way.
    line = ports_[slot(port_index)].line;
  }
  if (line != nullptr) {
    if (requests.configure) line->configure(*requests.configure);
    if (requests.modem_control) line->modem_control(*requests.modem_control);
  }
  if (!requests.transmit) return;
  // Taken, given up on (a stuck or vanished device drops the byte after its limit) or failed
  // with an exception, the transmitter is free again afterwards, so a sender polling THRE
  // always gets on.
  struct TransmitterRelease {
    SoftwarePc& pc;
    std::size_t index;
    ~TransmitterRelease() {
      std::lock_guard bus(pc.bus_);
      pc.ports_[index].uart.transmitter_empty();
    }
  } release{*this, slot(port_index)};
  if (line != nullptr) line->transmit(*requests.transmit);
}

void SoftwarePc::interrupts_off() {
  // Processor before bus, as in receive(). In the reverse order, each thread could hold one and
  // wait for the other.
  cpu_.interrupts_off();
  std::lock_guard bus(bus_);
  update_irq();
}

void SoftwarePc::interrupts_on() {
  cpu_.interrupts_on();
  std::lock_guard bus(bus_);
  update_irq();
}

void SoftwarePc::set_vector(std::uint8_t vector, InterruptHandler* handler) {
  std::lock_guard bus(bus_);
  vectors_[vector] = handler;
}

void SoftwarePc::attach_line(int port_index, SerialLine* line) {
  std::lock_guard bus(bus_);
  // at() throws on a bad index; a negative one becomes a huge size_t in slot() and is refused too.
  ports_.at(slot(port_index)).line = line;
}

void SoftwarePc::update_irq() {
  for (std::size_t i = 0; i < ports_.size(); ++i) {
    ports_[i].interrupt_line = ports_[i].uart.interrupt_output() && pic_.unmasked(kWiring[i].irq) &&
                               cpu_.interrupts_enabled();
  }
}

// Leaves out the interrupt flag that update_irq() includes, because a byte arriving with
// interrupts off waits instead of being lost.
bool SoftwarePc::receive_enabled_locked(int port_index) const {
  return ports_.at(slot(port_index)).uart.receive_interrupt_enabled() &&
         pic_.unmasked(kWiring[slot(port_index)].irq);
}

void SoftwarePc::receive(int port_index, std::uint8_t byte) {
  // Held until this method returns, so the handler finishes before another delivery or an
  // interrupts-off section begins.
  const auto processor = cpu_.enter_interrupt();
  InterruptHandler* handler = nullptr;
  {
    std::lock_guard bus(bus_);
    // Nobody listening: the byte is lost, as an 8250 nobody reads would lose it.
    if (!receive_enabled_locked(port_index)) return;
    // Unchecked indexing is enough here, since receive_enabled_locked() has already been through
    // at().
    Port& p = ports_[slot(port_index)];
    p.uart.receive(byte);
    update_irq();
    if (p.interrupt_line) handler = vectors_[kWiring[slot(port_index)].vector];
    if (handler == nullptr) {
      p.uart.read(uart::kData);  // no routine to take it: dropped
      update_irq();
      return;
    }
  }
  // Called with bus_ free, because the handler reads the byte and acknowledges it through in() and
  // out(), which lock it.
  handler->on_interrupt();
}

int SoftwarePc::end_of_interrupts() const {
  std::lock_guard bus(bus_);
  return pic_.state().eois;
}

bool SoftwarePc::receive_enabled(int port_index) const {
  std::lock_guard bus(bus_);
  return receive_enabled_locked(port_index);
}

LineSettings SoftwarePc::line_settings(int port_index) const {
  std::lock_guard bus(bus_);
  return ports_.at(slot(port_index)).uart.state().settings;
}

bool SoftwarePc::interrupt_line(int port_index) const {
  std::lock_guard bus(bus_);
  return ports_.at(slot(port_index)).interrupt_line;
}

// Returns a copy made under the lock, so its fields belong to one moment even if the UART changes
// afterwards.
Uart8250State SoftwarePc::uart_state(int port_index) const {
  std::lock_guard bus(bus_);
  return ports_.at(slot(port_index)).uart.state();
}

Pic8259State SoftwarePc::pic_state() const {
  std::lock_guard bus(bus_);
  return pic_.state();
}

}  // namespace km475
