#pragma once
// The lexical forms of the configuration's JSON: numbers and strings as the
// writer lays them out.
#include <cstdint>
#include <string>
#include <string_view>

namespace tessaron::config_entity {

// Shortest digits that read back as the same float, found at single
// precision: 1.0, 0.05, 1e-7, 0.000001, 1e13, 4294967300.0, -0.0.
void append_f32(std::string& out, float value);

// The same layout for a double, with whole numbers up to 16 digits written
// in full; used where a read error names the number it found.
void append_f64(std::string& out, double value);

void append_u64(std::string& out, std::uint64_t value);
void append_i64(std::string& out, std::int64_t value);

// A JSON string: quote, backslash and control characters escaped, everything
// else (the slash and all non-ASCII text included) as its UTF-8 bytes.
void append_json_string(std::string& out, std::string_view text);

// A text as errors and log lines quote it: in double quotes, with quotes,
// backslashes and control characters escaped ("a\"b", "\n", "\u{1b}").
std::string quoted_for_error(std::string_view text);

}  // namespace tessaron::config_entity
