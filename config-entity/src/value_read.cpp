#include "config_entity/value_read.hpp"

#include <cmath>
#include <limits>

#include <boost/json/serialize.hpp>
#include <fmt/format.h>

namespace tessaron::config_entity::value_read {

std::string describe_json_value(const json::value& value) {
  switch (value.kind()) {
    case json::kind::null: return "null";
    case json::kind::bool_: return fmt::format("boolean `{}`", value.get_bool());
    case json::kind::int64: return fmt::format("integer `{}`", value.get_int64());
    case json::kind::uint64: return fmt::format("integer `{}`", value.get_uint64());
    case json::kind::double_: return fmt::format("floating point `{}`", value.get_double());
    case json::kind::string: return fmt::format("string {}", json::serialize(value));
    case json::kind::array: return "sequence";
    case json::kind::object: return "map";
  }
  return "value";
}

prelude::Error invalid_type(const json::value& got, std::string_view expected) {
  return prelude::make_error("invalid type: {}, expected {}", describe_json_value(got), expected);
}

namespace {

// An integer of the JSON text (no decimal point, no exponent) within [min, max].
template <class Int>
prelude::Result<Int> read_integer(const json::value& v, std::string_view type_name) {
  constexpr auto min = static_cast<std::int64_t>(std::numeric_limits<Int>::min());
  constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<Int>::max());
  if (v.is_int64()) {
    std::int64_t n = v.get_int64();
    if (n >= min && (n < 0 || static_cast<std::uint64_t>(n) <= max)) return static_cast<Int>(n);
  } else if (v.is_uint64()) {
    if (v.get_uint64() <= max) return static_cast<Int>(v.get_uint64());
  } else {
    return invalid_type(v, type_name);
  }
  return prelude::make_error("invalid value: {}, expected {}", describe_json_value(v), type_name);
}

}  // namespace

prelude::Result<bool> read_bool(const json::value& v) {
  if (!v.is_bool()) return invalid_type(v, "a boolean");
  return v.get_bool();
}

prelude::Result<std::uint8_t> read_u8(const json::value& v) { return read_integer<std::uint8_t>(v, "u8"); }
prelude::Result<std::uint16_t> read_u16(const json::value& v) { return read_integer<std::uint16_t>(v, "u16"); }
prelude::Result<std::uint32_t> read_u32(const json::value& v) { return read_integer<std::uint32_t>(v, "u32"); }
prelude::Result<std::int32_t> read_i32(const json::value& v) { return read_integer<std::int32_t>(v, "i32"); }

// A number beyond the single-precision range (the JSON text 1e400 arrives as an
// infinity) is refused: narrowing it would store an infinity that the
// configuration file cannot hold.
prelude::Result<float> read_f32(const json::value& v) {
  switch (v.kind()) {
    case json::kind::int64: return static_cast<float>(v.get_int64());
    case json::kind::uint64: return static_cast<float>(v.get_uint64());
    case json::kind::double_: {
      // IEEE narrowing rounds to the nearest float, so 3.4028235e38 gives the largest one
      // and only what lies beyond it rounds to an infinity.
      const float narrowed = static_cast<float>(v.get_double());
      if (!std::isfinite(narrowed)) return prelude::make_error("invalid value: {}, expected f32", describe_json_value(v));
      return narrowed;
    }
    default: return invalid_type(v, "f32");
  }
}

prelude::Result<std::string> read_string(const json::value& v) {
  if (!v.is_string()) return invalid_type(v, "a string");
  return std::string(v.get_string());
}

}  // namespace tessaron::config_entity::value_read
