/*
 * Gathers a command's output in a buffer and sends it to standard output, a device or a temporary
 * file. Callers open first, then append or use room and advance, and finish with commit; the
 * destructor does not write out what is still buffered. The first error is reported and remembered
 * in failed_, so later flushes fail without a second message.
 */
#include "report_tool/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "report_tool/report_pass.h"
#include "text/write_all.h"

namespace km475::report_tool {
namespace {

constexpr mode_t kNewFileMode = 0666;  // less the umask, as any new file

mode_t current_umask() {
  // umask() tells the old mask only while setting a new one, so it is put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

OutputFile::OutputFile(std::string path)
    : path_(std::move(path)), name_(path_.empty() ? "standard output" : path_), buffer_(kBlock) {}

OutputFile::~OutputFile() {
  if (!path_.empty() && fd_ >= 0) ::close(fd_);
  // The name is still set only if commit did not get through its rename.
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

bool OutputFile::fail(std::string_view what) {
  report_error(name_ + ": " + std::string(what));
  failed_ = true;
  return false;
}

bool OutputFile::open() {
  if (path_.empty()) {
    fd_ = STDOUT_FILENO;
    return true;
  }
  struct stat st {};
  const bool exists = ::stat(path_.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    // A device or a FIFO is written to as it is.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    return fd_ >= 0 || fail(std::strerror(errno));
  }
  std::vector<char> name(path_.begin(), path_.end());
  // Added to the full path, so the temporary file lies in the same directory and rename stays
  // within one file system.
  const std::string suffix = ".tmp-XXXXXX";
  name.insert(name.end(), suffix.begin(), suffix.end());
  name.push_back('\0');
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) return fail(std::strerror(errno));
  temporary_ = name.data();
  // mkostemp creates the file with mode 0600, so the mode is set explicitly: an existing file's
  // own, or for a new one, with umask 022, 0644.
  const mode_t mode = exists ? st.st_mode & 07777 : kNewFileMode & ~current_umask();
  if (::fchmod(fd_, mode) != 0) return fail(std::strerror(errno));
  return true;
}

bool OutputFile::make_room(std::size_t n) {
  if (!flush()) return false;
  // Resizing can move the buffer, so pointers from an earlier room call must not be used
  // afterwards.
  if (n > buffer_.size()) buffer_.resize(n);
  return true;
}

bool OutputFile::append(std::string_view text) {
  char* out = room(text.size());
  if (out == nullptr) return false;
  std::memcpy(out, text.data(), text.size());
  advance(out + text.size());
  return true;
}

bool OutputFile::flush() {
  if (failed_) return false;
  const text::WriteOutcome wrote = text::write_all(fd_, std::string_view(buffer_.data(), size_));
  if (!wrote.ok()) return fail(std::strerror(wrote.error));
  size_ = 0;
  return true;
}

bool OutputFile::commit() {
  if (!flush()) return false;
  if (temporary_.empty()) return true;
  const int fd = fd_;
  // Cleared before the close, so the destructor does not close the descriptor again if this fails.
  fd_ = -1;
  if (::close(fd) != 0) return fail(std::strerror(errno));
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) return fail(std::strerror(errno));
  temporary_.clear();
  return true;
}

}  // namespace km475::report_tool
