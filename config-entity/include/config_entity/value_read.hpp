#pragma once
// Plain JSON values read as the program's boundary reads them, with the texts of
// its mismatch errors ("invalid type: string \"x\", expected i32").
#include <cstdint>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>

#include "prelude/result.hpp"

namespace tessaron::config_entity::value_read {

namespace json = boost::json;

// "boolean `true`", "integer `5`", "string \"x\"", "null", ... for mismatch texts.
std::string describe_json_value(const json::value& value);
prelude::Error invalid_type(const json::value& got, std::string_view expected);

prelude::Result<bool> read_bool(const json::value& v);
prelude::Result<std::uint8_t> read_u8(const json::value& v);
prelude::Result<std::uint16_t> read_u16(const json::value& v);
prelude::Result<std::uint32_t> read_u32(const json::value& v);
prelude::Result<std::int32_t> read_i32(const json::value& v);
prelude::Result<float> read_f32(const json::value& v);
prelude::Result<std::string> read_string(const json::value& v);

}  // namespace tessaron::config_entity::value_read
