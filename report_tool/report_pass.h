#pragma once
// One pass of a command over a report: opens it ("-" is standard input), checks its header
// block, hands on its records with progress shown, and tells on standard error what was wrong:
//   km475-report: NAME: No such file or directory                (the system's reason)
//   km475-report: NAME: not a km475 report: line N: ...
//   km475-report: NAME: 3 damaged lines skipped (lines 10, 11, 17)
//   km475-report: NAME: line 10: damaged line                    (--strict)
// A report with damaged lines still succeeds when at least one record was read.
#include <memory>
#include <optional>
#include <string>

#include "readings/report_reader.h"
#include "report_tool/progress_line.h"

namespace km475::report_tool {

// The name of standard input in messages.
inline constexpr std::string_view kStandardInputName = "standard input";

class ReportPass {
 public:
  // progress false: no progress line (a command whose output goes to the same terminal).
  ReportPass(std::string path, bool strict, bool progress = true);
  ~ReportPass();
  ReportPass(const ReportPass&) = delete;
  ReportPass& operator=(const ReportPass&) = delete;

  // Opens the report and reads its header block; false after the message.
  bool start();
  const ReportReader& reader() const { return *reader_; }
  // The next record; false at the end, after a read error or (strict) a damaged line.
  bool next(ReportRecord& record) {
    const auto status = reader_->next(record);
    if (goes_on(status)) {
      ++records_;
      return true;
    }
    return stopped(status);
  }
  // next() in two steps (ReportReader::next_line): the next line that may be a record, false
  // as next() would be; the caller then either made it a row itself and says so with
  // took_record(), or reads it with read_record() (false: a damaged line, counted).
  bool next_line(std::string_view& line) {
    const auto status = reader_->next_line(line);
    return goes_on(status) || stopped(status);
  }
  void took_record() { ++records_; }
  bool read_record(std::string_view line, ReportRecord& record) {
    if (!reader_->read_record(line, record)) return false;
    ++records_;
    return true;
  }
  std::uint64_t records() const { return records_; }
  // After the last record: the damaged lines named; 0 when the pass succeeded, else 1.
  int finish();
  // The name the messages give the report.
  const std::string& name() const { return name_; }

 private:
  // After a step of the reader: the progress shown; true when the pass goes on with a record.
  bool goes_on(ReportReader::Status status) {
    if (progress_) progress_->update(reader_->bytes_read());
    return status == ReportReader::Status::kRecord && !(strict_ && reader_->damaged_lines() > 0);
  }
  // The pass stopped with status: the message when it failed; false.
  bool stopped(ReportReader::Status status);
  void fail(const std::string& text);

  std::string path_;
  std::string name_;
  bool strict_;
  bool progress_shown_;
  int fd_ = -1;
  std::unique_ptr<FdSource> source_;
  std::unique_ptr<ReportReader> reader_;
  std::unique_ptr<ProgressLine> progress_;
  std::uint64_t records_ = 0;
  bool failed_ = false;
};

// Writes "km475-report: TEXT" and a line end to standard error.
void report_error(const std::string& text);

}  // namespace km475::report_tool
