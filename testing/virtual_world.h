#pragma once
// Everything a whole-program test needs, wired to one Context and run in virtual time: the
// in-memory screen, the scripted keyboard, the virtual clock, the software PC with the serial
// driver on it, the message lines, the settings, a report storage, the observers of the runs (the
// trend panel, shown when the in-memory terminal is larger than the screen, and one of the test's
// own, such as a samples file) and the in-process simulated meter on port 1 or 2 (or no meter at
// all: both lines silent).
//
// A test builds a world, scripts keys, calls the routine under test with ctx(), and looks at
// the screen, the settings, the report and the lines the meter heard. Nothing sleeps: a key
// read with a time-out moves virtual time on and the meter's bytes arrive on the way.
//
//   VirtualWorld world({.meter = sim::MeterModel::kKM483, .meter_baud = 9600});
//   world.keys().press_at(20.0, key::kEsc);
//   CHBAUD(world.ctx());
//   EXPECT_EQ(world.g().BAUD, 9600);
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "console/memory_screen.h"
#include "console/message_lines.h"
#include "core/context.h"
#include "core/globals.h"
#include "core/report_storage.h"
#include "core/run_observers.h"
#include "pc/software_pc.h"
#include "run/file_report_storage.h"
#include "serial/serial_driver.h"
#include "sim/simulated_meter.h"
#include "testing/scripted_keyboard.h"
#include "testing/simulated_meter_line.h"
#include "testing/temporary_directory.h"
#include "testing/virtual_time.h"
#include "trend/trend_panel.h"

namespace km475::testing {

class VirtualWorld {
 public:
  struct Options {
    std::optional<sim::MeterModel> meter = sim::MeterModel::kKM481;  // nullopt: no meter
    int meter_port = 1;                                              // 1 or 2
    int meter_baud = 2400;
    CalendarDate start_date{2026, 12, 22};
    double start_time_of_day = 36000.0;  // 10:00:00
    std::uint32_t seed = 1;
    double processing_delay = 0.05;
    sim::MeterLoad load{};
    sim::MeterFaults faults{};
    // Where reports go; nullptr: real files in a fresh temporary directory of the world's.
    ReportStorage* storage = nullptr;
    // How those real files are put on disk (0, or -1 with errno); empty: fdatasync.
    FileReportStorage::SyncFunction report_sync{};
    // The in-memory terminal: its size (the screen in its top-left corner) and character set.
    TerminalSize terminal{};
    bool unicode = true;
    // Who follows the runs besides the world's trend panel (and is told before it), such as a
    // samples file; nullptr: only the panel.
    RunObserver* run_observer = nullptr;
  };

  VirtualWorld();
  explicit VirtualWorld(Options options);
  ~VirtualWorld();
  VirtualWorld(const VirtualWorld&) = delete;
  VirtualWorld& operator=(const VirtualWorld&) = delete;

  MemoryScreen& screen() { return screen_; }
  ScriptedKeyboard& keys() { return keys_; }
  VirtualTime& time() { return time_; }
  SoftwarePc& pc() { return pc_; }
  SerialDriver& serial() { return serial_; }
  MessageLines& messages() { return messages_; }
  Globals& g() { return g_; }
  ReportStorage& storage() { return *storage_; }
  TrendPanel& trend() { return trend_; }
  Context& ctx() { return ctx_; }

  // The meter, or nullptr in a world without one.
  sim::SimulatedMeter* meter() { return meter_ ? meter_.get() : nullptr; }
  // The text of every command line the meter heard so far, at any speed, in order.
  std::vector<std::string> lines_heard() const;
  // Only the lines heard at the meter's own speed and format.
  std::vector<std::string> lines_understood() const;

  // The temporary directory that real report files go to (empty with a pluggable storage).
  std::string report_directory() const;
  // The content of report file `name` there ("" when it does not exist).
  std::string report_text(const std::string& name) const;

 private:
  class DirectoryStorage;

  Options options_;
  VirtualTime time_;
  MemoryScreen screen_;
  ScriptedKeyboard keys_;
  // The meter and its line outlive the PC and the driver, whose last acts still reach the line.
  std::unique_ptr<sim::SimulatedMeter> meter_;
  std::unique_ptr<SimulatedMeterLine> line_;
  SoftwarePc pc_;
  SerialDriver serial_;
  MessageLines messages_;
  Globals g_;
  std::unique_ptr<TemporaryDirectory> report_directory_;  // removed with what it holds
  std::unique_ptr<ReportStorage> own_storage_;
  ReportStorage* storage_;
  TrendPanel trend_;
  RunObservers observers_;  // options_.run_observer, then trend_
  Context ctx_;
};

}  // namespace km475::testing
