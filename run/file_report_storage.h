#pragma once
// The report storage on real files.
//
// create() opens the file write-only, creating it (mode 0666 before the umask) or cutting an
// existing one to length 0, and never hands the descriptor to a child process. write() stores
// the whole text with one write loop (retried on EINTR; a write that stores nothing or fails is
// an error, and a short write that cannot be completed counts as one) and then fdatasync()s it
// (a special file that cannot be synced, such as a pipe, counts as synced),
// so success means the text is on disk. A text that goes in only in part (the disk filled up
// during it) or that cannot be synced (an I/O error) is taken out again, so the file ends with
// the last whole text written and agrees with what the run counted. A file whose last link has
// gone (it, or its directory, was removed during the run) fails every write: nothing written to
// it could be found again. close() closes the file; the destructor does the same.
#include <sys/types.h>

#include <string>
#include <string_view>
#include <utility>

#include "core/report_storage.h"
#include "text/write_all.h"

namespace km475 {

class FileReportStorage final : public ReportStorage {
 public:
  using SyncFunction = text::SyncFunction;

  // sync puts the texts on disk; empty, as everywhere but in tests of a failing disk: fdatasync.
  explicit FileReportStorage(SyncFunction sync = {}) : sync_(std::move(sync)) {}
  ~FileReportStorage() override;
  FileReportStorage(const FileReportStorage&) = delete;
  FileReportStorage& operator=(const FileReportStorage&) = delete;

  // Closes a file still open from before, then creates the named one.
  bool create(const std::string& name) override;
  bool write(std::string_view text) override;
  void close() override;
  bool is_open() const override { return fd_ >= 0; }

 private:
  // Cuts the file back to start, the offset before the text that failed.
  void take_back(off_t start);
  // True when the open file has lost its last link.
  bool unlinked() const;

  SyncFunction sync_;
  int fd_ = -1;
};

}  // namespace km475
