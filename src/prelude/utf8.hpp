#pragma once
// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
#include <string>
#include <string_view>

namespace tessaron::prelude {

bool is_valid_utf8(std::string_view text);

// Bytes as UTF-8 text, every maximal invalid prefix replaced by one U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// The text without its control characters (U+0000 to U+001F, U+007F, U+0080 to U+009F):
// a name typed by the user cannot start a new log line or steer a terminal.
std::string strip_control_characters(std::string_view text);

// The text with A to Z turned to a to z, every other byte as it is: how process
// names are compared when letter case is to be ignored.
std::string ascii_lower_case(std::string_view text);

}  // namespace tessaron::prelude
