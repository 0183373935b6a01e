#pragma once
// Reading one command argument from its JSON value, by the argument's C++ type.
// A failure carries the reader's description of the mismatch.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/value.hpp>

#include "command/core/enum_traits.hpp"
#include "prelude/result.hpp"

namespace tessaron::command {

namespace json = boost::json;

// "boolean `true`", "integer `5`", "string \"x\"", "null", ... for mismatch texts.
std::string describe_json_value(const json::value& value);
prelude::Error invalid_type(const json::value& got, std::string_view expected);

prelude::Result<bool> read_bool(const json::value& v);
prelude::Result<std::uint8_t> read_u8(const json::value& v);
prelude::Result<std::uint32_t> read_u32(const json::value& v);
prelude::Result<std::int32_t> read_i32(const json::value& v);
prelude::Result<float> read_f32(const json::value& v);
prelude::Result<std::string> read_string(const json::value& v);

// A variant name as a string, or an object with exactly one entry whose key
// names the variant and whose value is null. Returns the variant's position.
prelude::Result<std::size_t> read_unit_variant(const json::value& v, std::string_view type_name,
                                               std::span<const std::string_view> names);

template <class T>
struct ArgReader;

template <> struct ArgReader<bool> { static auto read(const json::value& v) { return read_bool(v); } };
template <> struct ArgReader<std::uint8_t> { static auto read(const json::value& v) { return read_u8(v); } };
template <> struct ArgReader<std::uint32_t> { static auto read(const json::value& v) { return read_u32(v); } };
template <> struct ArgReader<std::int32_t> { static auto read(const json::value& v) { return read_i32(v); } };
template <> struct ArgReader<float> { static auto read(const json::value& v) { return read_f32(v); } };
template <> struct ArgReader<std::string> { static auto read(const json::value& v) { return read_string(v); } };

template <BoundaryEnum E>
struct ArgReader<E> {
  static prelude::Result<E> read(const json::value& v) {
    auto index = read_unit_variant(v, EnumTraits<E>::table_name, EnumTraits<E>::names);
    if (!index) return index.error();
    return static_cast<E>(index.value());
  }
};

template <class T>
struct ArgReader<std::vector<T>> {
  static prelude::Result<std::vector<T>> read(const json::value& v) {
    if (!v.is_array()) return invalid_type(v, "a sequence");
    std::vector<T> out;
    out.reserve(v.get_array().size());
    for (const auto& element : v.get_array()) {
      auto item = ArgReader<T>::read(element);
      if (!item) return item.error();
      out.push_back(std::move(item).value());
    }
    return out;
  }
};

// Optional text: null reads as no value (a missing entry is handled by the caller).
template <>
struct ArgReader<std::optional<std::string>> {
  static prelude::Result<std::optional<std::string>> read(const json::value& v) {
    if (v.is_null()) return std::optional<std::string>{};
    auto text = read_string(v);
    if (!text) return text.error();
    return std::optional<std::string>(std::move(text).value());
  }
};

template <class T>
inline constexpr bool is_optional_arg = false;
template <class T>
inline constexpr bool is_optional_arg<std::optional<T>> = true;

}  // namespace tessaron::command
