#pragma once
// Key scripts for tests: the codes of a typed text, and scripts joined with +, as in
// typed("AB") + std::vector{key::kEnter}. Tests outside this namespace bring both in with
// using-declarations (the + is found by ordinary lookup only).
#include <string_view>
#include <vector>

namespace km475::testing {

// Each character of text as its key code.
inline std::vector<int> typed(std::string_view text) {
  std::vector<int> codes;
  for (const char c : text) codes.push_back(static_cast<unsigned char>(c));
  return codes;
}

inline std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace km475::testing
