#pragma once
// Checks text for well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
#include <string_view>

namespace tessaron::app::config {

bool is_valid_utf8(std::string_view text);

}  // namespace tessaron::app::config
