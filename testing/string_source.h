#pragma once
// A report's bytes from memory for the report reader, handed out at most chunk bytes a read, so
// a test or fuzz target can split them where it likes.
#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "readings/report_reader.h"

namespace km475::testing {

class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string bytes, std::size_t chunk = 1 << 20)
      : bytes_(std::move(bytes)), chunk_(chunk) {}
  long read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, chunk_, bytes_.size() - at_});
    bytes_.copy(buffer, n, at_);
    at_ += n;
    return static_cast<long>(n);
  }

 private:
  std::string bytes_;
  std::size_t chunk_;
  std::size_t at_ = 0;
};

}  // namespace km475::testing
