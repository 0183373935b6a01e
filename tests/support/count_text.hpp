#pragma once
// How often a text occurs in another, for checks on captured log records.
#include <cstddef>
#include <string_view>

namespace tessaron::test_support {

inline std::size_t count_text(std::string_view haystack, std::string_view needle) {
  std::size_t n = 0;
  for (auto at = haystack.find(needle); at != std::string_view::npos; at = haystack.find(needle, at + needle.size())) ++n;
  return n;
}

}  // namespace tessaron::test_support
