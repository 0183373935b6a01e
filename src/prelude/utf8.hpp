#pragma once
// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
#include <string>
#include <string_view>

namespace tessaron::prelude {

bool is_valid_utf8(std::string_view text);

// Bytes as UTF-8 text, every maximal invalid prefix replaced by one U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace tessaron::prelude
