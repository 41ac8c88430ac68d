#pragma once
// Where the report file goes: one file at a time, created anew, written piece by piece.
// Every write either stores all of its text on disk (written and synced) or reports failure, so
// a crash or power cut loses nothing already counted and a short write counts as an error.
#include <string>
#include <string_view>

namespace km475 {

class ReportStorage {
 public:
  virtual ~ReportStorage() = default;
  // Creates the named file (relative to the current directory), cutting an existing one to
  // length 0; false when the file system refuses.
  virtual bool create(const std::string& name) = 0;
  // Writes all of text and puts it on disk; false on any error or short write.
  virtual bool write(std::string_view text) = 0;
  // Closes the file if it is open.
  virtual void close() = 0;
  virtual bool is_open() const = 0;
};

}  // namespace km475
