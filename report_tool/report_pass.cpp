/*
 * Runs a report through a reader from opening to closing line of messages. start() opens the file
 * and reads the header block, the steps in the header then draw records until stopped() ends them,
 * and finish() sums up the damaged lines and gives the status. A failure is told once, by fail(),
 * and remembered in failed_.
 */
#include "report_tool/report_pass.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "text/write_all.h"

namespace km475::report_tool {
namespace {

constexpr std::size_t kDamagedLinesNamed = 5;

// 0 stands for an unknown size, such as a pipe's, and turns the progress line off.
std::uint64_t regular_file_size(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace

void report_error(const std::string& text) {
  text::write_all(STDERR_FILENO, "km475-report: " + text + "\n");  // nowhere to tell a failure
}

ReportPass::ReportPass(std::string path, bool strict, bool progress)
    : path_(std::move(path)),
      name_(path_ == "-" ? std::string(kStandardInputName) : path_),
      strict_(strict),
      progress_shown_(progress) {}

ReportPass::~ReportPass() {
  progress_.reset();
  // Standard input is left open, and so is the -1 of a failed open.
  if (fd_ > STDERR_FILENO) ::close(fd_);
}

void ReportPass::fail(const std::string& text) {
  // The progress line is cleared first, or the message would be written after it on the same line.
  progress_.reset();
  report_error(name_ + ": " + text);
  failed_ = true;
}

bool ReportPass::start() {
  fd_ = path_ == "-" ? STDIN_FILENO : ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    fail(std::strerror(errno));
    return false;
  }
  source_ = std::make_unique<FdSource>(fd_);
  reader_ = std::make_unique<ReportReader>(*source_);
  progress_ = std::make_unique<ProgressLine>(STDERR_FILENO, name_,
                                             progress_shown_ ? regular_file_size(fd_) : 0);
  switch (reader_->start()) {
    case ReportReader::Status::kRecord:
      return true;
    case ReportReader::Status::kNotAReport:
      fail("not a km475 report: " + reader_->error());
      return false;
    case ReportReader::Status::kReadError:
    case ReportReader::Status::kEnd:
      break;
  }
  fail(reader_->error());
  return false;
}

// A plain end of the report passes through without a message. The result is false in each case so
// that next() can return it directly.
bool ReportPass::stopped(ReportReader::Status status) {
  if (status == ReportReader::Status::kReadError) {
    fail(reader_->error());
  } else if (strict_ && reader_->damaged_lines() > 0) {
    fail("line " + std::to_string(reader_->first_damaged_lines().front()) + ": damaged line");
  }
  return false;
}

int ReportPass::finish() {
  progress_.reset();
  // The message is already out. After a failed open there is also no reader to ask.
  if (failed_) return 1;
  const std::uint64_t damaged = reader_->damaged_lines();
  if (damaged == 0) return 0;
  std::string text = std::to_string(damaged) + (damaged == 1 ? " damaged line" : " damaged lines") +
                     " skipped (line" + (damaged == 1 ? " " : "s ");
  const auto& lines = reader_->first_damaged_lines();
  for (std::size_t i = 0; i < lines.size() && i < kDamagedLinesNamed; ++i) {
    text += (i == 0 ? "" : ", ") + std::to_string(lines[i]);
  }
  // With 7 damaged lines the first five numbers are followed by ", ...".
  text += damaged > kDamagedLinesNamed ? ", ...)" : ")";
  report_error(name_ + ": " + text);
  return records_ > 0 ? 0 : 1;
}

}  // namespace km475::report_tool
