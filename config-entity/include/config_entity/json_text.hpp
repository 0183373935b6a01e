#pragma once
// The lexical forms of the configuration's JSON: numbers and strings as the
// writer lays them out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessaron::config_entity {

// The forms below are written at `out`, which must have room for them; each
// writer returns the end of what it wrote. A number takes at most this much:
inline constexpr std::size_t kMaxNumberText = 48;
char* write_f32(char* out, float value);
char* write_f64(char* out, double value);
// A JSON string of `size` bytes of text takes at most this much.
constexpr std::size_t json_string_capacity(std::size_t size) { return 6 * size + 2; }
char* write_json_string(char* out, std::string_view text);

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

}  // namespace tessaron::config_entity
