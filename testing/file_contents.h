#pragma once
// Whole files for tests: what a file holds (empty when it cannot be read), and a file made to
// hold a text.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace km475::testing {

inline std::string file_contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::filesystem::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace km475::testing
