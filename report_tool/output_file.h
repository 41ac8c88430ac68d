#pragma once
// Where a command writes: standard output, or the file of -o. A regular file is written under
// a temporary name beside it and renamed over FILE only when the command succeeds, so a failed
// command leaves no half-written file (and an existing FILE as it was). Bytes are gathered in
// a large buffer and written in blocks.
#include <string>
#include <string_view>
#include <vector>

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
  // Room for n more bytes at the end of the buffer (written out first when it is full);
  // nullptr after a write error (message shown). advance() takes the bytes written there.
  char* room(std::size_t n) {
    if (size_ + n > buffer_.size() && !make_room(n)) return nullptr;
    return buffer_.data() + size_;
  }
  void advance(const char* end) { size_ = static_cast<std::size_t>(end - buffer_.data()); }
  bool append(std::string_view text);
  // Writes what is left and puts the file in its place; false after the message.
  bool commit();

 private:
  static constexpr std::size_t kBlock = 1 << 20;
  bool make_room(std::size_t n);
  bool flush();
  bool fail(std::string_view what);

  std::string path_;
  std::string name_;       // for messages
  std::string temporary_;  // the name written under, when renamed at the end
  int fd_ = -1;
  bool failed_ = false;
  std::vector<char> buffer_;
  std::size_t size_ = 0;
};

}  // namespace km475::report_tool
