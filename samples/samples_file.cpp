#include "samples/samples_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "samples/local_time.h"
#include "samples/sample_row.h"
#include "text/write_all.h"

namespace km475 {
namespace {

constexpr mode_t kSamplesFileMode = 0666;
constexpr std::string_view kCannotOpen = ": cannot open the samples file: ";

bool is_regular(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

off_t size_of(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 ? status.st_size : -1;
}

}  // namespace

std::unique_ptr<SamplesFile> SamplesFile::open(const std::string& path, WallClock clock,
                                               std::string* problem, SyncFunction sync) {
  // Non-blocking, so that a FIFO nobody reads fails here instead of hanging the start, and a
  // reader that falls behind never holds up a run.
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK,
                kSamplesFileMode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (problem != nullptr) *problem = path + std::string(kCannotOpen) + std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<SamplesFile>(fd, std::move(clock), std::move(sync));
}

SamplesFile::SamplesFile(int fd, WallClock clock, SyncFunction sync)
    : fd_(fd),
      clock_(std::move(clock)),
      sync_function_(std::move(sync)),
      regular_(is_regular(fd)) {}

SamplesFile::~SamplesFile() {
  // The descriptor is released even when close reports EINTR; retrying could close another.
  ::close(fd_);
}

void SamplesFile::run_began() {
  ++run_;
  failed_ = false;
  schedule_.run_began();
  if (header_due()) write_line(samples_header());
  header_written_ = header_written_ || !failed_;
}

void SamplesFile::reply_accounted(const AccountedReply& reply) {
  if (failed_) return;
  write_line(sample_row(format_local_time(clock_()), run_, reply));
  sync_when_due(reply.elapsed);
}

void SamplesFile::polled(double elapsed) { sync_when_due(elapsed); }

bool SamplesFile::run_ended() {
  if (!failed_ && schedule_.waiting()) sync();
  return !failed_;
}

bool SamplesFile::header_due() const { return regular_ ? size_of(fd_) == 0 : !header_written_; }

void SamplesFile::write_line(std::string_view line) {
  // An error (a full disk, a reader gone or behind), or a write that stores nothing.
  const text::WriteOutcome wrote = text::write_all(fd_, line);
  if (!wrote.ok()) {
    if (wrote.written > 0) take_back(wrote.written);
    failed_ = true;
    return;
  }
  schedule_.written();
}

bool SamplesFile::take_back(std::size_t written) {
  // Only the own piece at the very end of a regular file is cut: nothing another writer
  // appended after it, and nothing of a pipe.
  if (!regular_) return false;
  const off_t end = ::lseek(fd_, 0, SEEK_CUR);
  const off_t start = end - static_cast<off_t>(written);
  return start >= 0 && size_of(fd_) == end && ::ftruncate(fd_, start) == 0;
}

void SamplesFile::sync_when_due(double elapsed) {
  if (failed_ || !schedule_.due(elapsed)) return;
  sync();
  schedule_.synced(elapsed);
}

void SamplesFile::sync() {
  if (!text::sync_data(fd_, sync_function_)) failed_ = true;
}

}  // namespace km475
