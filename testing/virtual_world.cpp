/*
 * Builds a complete test environment from one set of options and joins a simulated meter to one
 * serial port of a software PC. The initialiser list wires clock, screen, keyboard, driver and
 * storage into one context; the body then adds the run observers and, if asked for, the meter.
 * Bytes the meter sends return through a callback into the chosen port, paced by the shared
 * virtual clock.
 */
#include "testing/virtual_world.h"

#include <stdexcept>

#include "run/file_report_storage.h"
#include "testing/file_contents.h"

namespace km475::testing {

// Real report files, created inside the world's own directory instead of the current one.
class VirtualWorld::DirectoryStorage final : public ReportStorage {
 public:
  DirectoryStorage(std::string directory, FileReportStorage::SyncFunction sync)
      : directory_(std::move(directory)), files_(std::move(sync)) {}
  bool create(const std::string& name) override { return files_.create(directory_ + "/" + name); }
  bool write(std::string_view text) override { return files_.write(text); }
  void close() override { files_.close(); }
  bool is_open() const override { return files_.is_open(); }

 private:
  std::string directory_;
  FileReportStorage files_;
};

namespace {

// Reads the model without checking for one, so the constructor returns before this call when there
// is no meter.
sim::MeterOptions meter_options(const VirtualWorld::Options& o) {
  sim::MeterOptions m;
  m.model = *o.meter;
  m.baud = o.meter_baud;
  m.seed = o.seed;
  m.processing_delay = o.processing_delay;
  m.load = o.load;
  m.faults = o.faults;
  return m;
}

}  // namespace

VirtualWorld::VirtualWorld() : VirtualWorld(Options{}) {}

// Members are set in the order the header declares them: options_ comes first because the others
// read it, and report_directory_ precedes own_storage_, which takes its path from it.
VirtualWorld::VirtualWorld(Options options)
    : options_(std::move(options)),
      time_(options_.start_date, options_.start_time_of_day),
      screen_(options_.terminal, options_.unicode),
      keys_(time_, screen_),
      serial_(pc_),
      messages_(screen_, keys_),
      report_directory_(options_.storage ? nullptr
                                         : std::make_unique<TemporaryDirectory>("km475_world_")),
      own_storage_(options_.storage ? nullptr
                                    : std::make_unique<DirectoryStorage>(report_directory(),
                                                                         options_.report_sync)),
      storage_(options_.storage ? options_.storage : own_storage_.get()),
      trend_(screen_, time_),
      ctx_{screen_, keys_, time_, serial_, messages_, *storage_, g_, observers_} {
  if (options_.run_observer) observers_.add(*options_.run_observer);
  observers_.add(trend_);
  // Checked before the meter is looked at, so port 3 throws even in a world without one.
  if (options_.meter_port != 1 && options_.meter_port != 2) {
    throw std::invalid_argument("the meter goes on port 1 or 2");
  }
  if (!options_.meter) return;
  meter_ = std::make_unique<sim::SimulatedMeter>(meter_options(options_));
  // Ports count from 1 and the PC's lines from 0, so port 2 is index 1.
  const int port_index = options_.meter_port - 1;
  line_ = std::make_unique<SimulatedMeterLine>(
      *meter_, time_, [this, port_index](std::uint8_t byte) { pc_.receive(port_index, byte); });
  pc_.attach_line(port_index, line_.get());
}

VirtualWorld::~VirtualWorld() {
  // Closes the report file while its directory still exists; a storage handed in by the caller is
  // left as it is.
  if (own_storage_) own_storage_->close();
}

std::string VirtualWorld::report_directory() const {
  return report_directory_ ? report_directory_->path().string() : std::string();
}

std::vector<std::string> VirtualWorld::lines_heard() const {
  std::vector<std::string> texts;
  if (meter_) {
    for (const auto& heard : meter_->lines_heard()) texts.push_back(heard.text);
  }
  return texts;
}

std::vector<std::string> VirtualWorld::lines_understood() const {
  std::vector<std::string> texts;
  if (meter_) {
    for (const auto& heard : meter_->lines_heard()) {
      if (heard.understood) texts.push_back(heard.text);
    }
  }
  return texts;
}

std::string VirtualWorld::report_text(const std::string& name) const {
  return file_contents(report_directory() + "/" + name);
}

}  // namespace km475::testing
