#pragma once
// Test support: a report storage in memory that keeps every piece written and can be told to
// refuse the creation or the n-th write, to show how the run handles each failure.
#include <string>
#include <vector>

#include "core/report_storage.h"

namespace km475 {

class RecordingStorage final : public ReportStorage {
 public:
  bool create(const std::string& name) override {
    ++creates;
    created_name = name;
    if (refuse_create) return false;
    pieces.clear();
    open = true;
    return true;
  }
  bool write(std::string_view text) override {
    if (!open) return false;
    ++writes;
    if (writes == fail_write) return false;
    pieces.emplace_back(text);
    return true;
  }
  void close() override {
    if (open) ++closes;
    open = false;
  }
  bool is_open() const override { return open; }

  // Everything written, joined.
  std::string contents() const {
    std::string all;
    for (const auto& piece : pieces) all += piece;
    return all;
  }

  bool refuse_create = false;
  int fail_write = 0;  // the write (counted from 1 over the file's life) that fails; 0: none
  int creates = 0;
  int writes = 0;
  int closes = 0;
  bool open = false;
  std::string created_name;
  std::vector<std::string> pieces;
};

}  // namespace km475
