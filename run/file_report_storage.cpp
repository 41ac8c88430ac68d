#include "run/file_report_storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "text/write_all.h"

namespace km475 {
namespace {

constexpr mode_t kReportFileMode = 0666;

}  // namespace

FileReportStorage::~FileReportStorage() { close(); }

bool FileReportStorage::create(const std::string& name) {
  close();
  // Opened without blocking, so that a name of a FIFO nobody reads fails at once instead of
  // hanging the run; writes then block as usual.
  do {
    fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK,
                 kReportFileMode);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) return false;
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    close();
    return false;
  }
  return true;
}

bool FileReportStorage::write(std::string_view text) {
  if (fd_ < 0) return false;
  const off_t start = ::lseek(fd_, 0, SEEK_CUR);
  // An error, or a write that stores nothing (a full disk), leaves the text short.
  const text::WriteOutcome wrote = text::write_all(fd_, text);
  if (!wrote.ok()) {
    if (wrote.written > 0) take_back(start);
    return false;
  }
  if (!text::sync_data(fd_, sync_)) {
    take_back(start);
    return false;
  }
  return !unlinked();
}

bool FileReportStorage::unlinked() const {
  struct stat status {};
  return ::fstat(fd_, &status) == 0 && status.st_nlink == 0;
}

void FileReportStorage::take_back(off_t start) {
  // A special file (no offset) has nothing to cut; a failed cut leaves the file as it is.
  if (start < 0 || ::ftruncate(fd_, start) != 0) return;
  ::lseek(fd_, start, SEEK_SET);
}

void FileReportStorage::close() {
  if (fd_ < 0) return;
  // The descriptor is released even when close reports EINTR; retrying could close another.
  ::close(fd_);
  fd_ = -1;
}

}  // namespace km475
