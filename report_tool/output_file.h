#pragma once
// Where a command writes: standard output, or the file of -o. A regular file is written under
// a temporary name beside it and renamed over FILE only when the command succeeds, so a failed
// command leaves no half-written file (and an existing FILE as it was). Bytes are gathered in
// a large buffer and written in blocks.
#include <string>
#include <string_view>

namespace km475::report_tool {

class OutputFile {
 public:
  // path empty: standard output.
  explicit OutputFile(std::string path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens the file; false after the message.
  bool open();
  // The buffer to append to; call flush_if_full() now and then.
  std::string& buffer() { return buffer_; }
  // Writes the buffer out when it holds a block; false after a write error (message shown).
  bool flush_if_full() { return buffer_.size() < kBlock || flush(); }
  // Writes what is left and puts the file in its place; false after the message.
  bool commit();

 private:
  static constexpr std::size_t kBlock = 1 << 20;
  bool flush();
  bool fail(std::string_view what);

  std::string path_;
  std::string name_;       // for messages
  std::string temporary_;  // the name written under, when renamed at the end
  int fd_ = -1;
  bool failed_ = false;
  std::string buffer_;
};

}  // namespace km475::report_tool
