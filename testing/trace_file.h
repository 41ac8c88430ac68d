#pragma once
// A serial trace into a file of its own (in a temporary directory, on the system clock), for
// tests that read back what a line traced once the trace is closed.
#include <fcntl.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "pc/trace.h"
#include "pc/unique_fd.h"
#include "testing/file_contents.h"
#include "testing/temporary_directory.h"

namespace km475::testing {

class TraceFile {
 public:
  explicit TraceFile(std::string_view prefix)
      : directory_(prefix), path_((directory_.path() / "trace").string()) {}

  // A trace writing to the file; it must be gone (closed) before text() reads.
  std::unique_ptr<Trace> trace() const {
    UniqueFd fd(::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
    if (fd.get() < 0) throw std::runtime_error("cannot open the trace file " + path_);
    return std::make_unique<Trace>(std::move(fd), [] { return std::chrono::system_clock::now(); });
  }
  const std::string& path() const { return path_; }
  std::string text() const { return file_contents(path_); }

 private:
  TemporaryDirectory directory_;
  std::string path_;
};

}  // namespace km475::testing
