#pragma once
// The samples file of km475 --samples FILE: every accepted reply of every run as one CSV row
// (samples/sample_row.h), appended to the file, which is never cut.
//
// The file is opened for appending at start-up (created with mode 0666 less the umask when
// missing); a file that cannot be opened stops km475 before the screen starts. A run begins
// with the header row when the file is empty (a file that is not a regular one, such as a pipe,
// gets it once, before the first run's rows). Each row is one write of the whole line; rows are
// put on disk (fdatasync) on the run's own reply and poll calls as samples/sync_schedule.h
// says, and at the end of the run. The descriptor never blocks: a pipe whose reader does not keep
// up fails like a full disk, so the run never waits for the samples.
//
// A write or sync that fails ends the samples of that run: nothing more is written until the
// next run begins, and run_ended() answers false. A row that went in only in part is taken out
// again, so the file ends with its last whole line.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/run_observer.h"
#include "samples/sync_schedule.h"
#include "text/write_all.h"

namespace km475 {

class SamplesFile final : public RunObserver {
 public:
  using WallClock = std::function<std::chrono::system_clock::time_point()>;
  using SyncFunction = text::SyncFunction;

  // Opens path, stamping rows with clock's readings and syncing with sync (empty, as everywhere
  // but in tests: fdatasync). nullptr, and *problem set to a message naming the file and the
  // system's reason, when it cannot be opened.
  static std::unique_ptr<SamplesFile> open(const std::string& path, WallClock clock,
                                           std::string* problem, SyncFunction sync = {});

  // Writes to fd, open for appending; closes it at the end.
  SamplesFile(int fd, WallClock clock, SyncFunction sync = {});
  ~SamplesFile() override;
  SamplesFile(const SamplesFile&) = delete;
  SamplesFile& operator=(const SamplesFile&) = delete;

  void run_began() override;
  void reply_accounted(const AccountedReply& reply) override;
  void polled(double elapsed) override;
  bool run_ended() override;

 private:
  bool header_due() const;
  void write_line(std::string_view line);
  // Cuts the last `written` bytes, a row that went in only in part; false when they stay.
  bool take_back(std::size_t written);
  void sync_when_due(double elapsed);
  void sync();

  int fd_;
  WallClock clock_;
  SyncFunction sync_function_;
  bool regular_;                 // a regular file: its size tells whether it needs the header
  bool header_written_ = false;  // by this start of km475
  int run_ = 0;                  // the number of the current run, from 1
  bool failed_ = false;          // a write or sync of the current run failed
  SyncSchedule schedule_;
};

}  // namespace km475
