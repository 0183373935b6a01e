#pragma once
// Reading one command argument from its JSON value, by the argument's C++ type.
// Records and enumerations are read from their descriptions (TESSARON_RECORD,
// TESSARON_ENUM, TESSARON_TAGGED_ENUM), the same that drive the configuration's
// reader and writer. A failure carries the reader's description of the mismatch.
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <boost/mp11/algorithm.hpp>
#include <fmt/format.h>

#include "config_entity/v27/setting_bounds.hpp"
#include "config_entity/value_read.hpp"
#include "config_entity/vocabulary.hpp"
#include "prelude/result.hpp"

namespace tessaron::command {

namespace json = boost::json;

using config_entity::value_read::describe_json_value;
using config_entity::value_read::invalid_type;
using config_entity::value_read::read_bool;
using config_entity::value_read::read_f32;
using config_entity::value_read::read_i32;
using config_entity::value_read::read_string;
using config_entity::value_read::read_u16;
using config_entity::value_read::read_u32;
using config_entity::value_read::read_u8;

// An enumeration value as written: a variant name as a string (no content), or
// an object with exactly one entry whose key names the variant and whose value
// is its content.
struct VariantText {
  std::string_view name;
  const json::value* content = nullptr;
};
prelude::Result<VariantText> read_variant_text(const json::value& v, std::string_view type_name);

// The position of `name` among `names`, or the unknown-variant error.
prelude::Result<std::size_t> find_variant(std::string_view name, std::span<const std::string_view> names);

// A variant without data takes no content or null.
prelude::Result<void> check_unit_content(const VariantText& text, std::string_view type_name);

// A variant that carries data named without it.
prelude::Error missing_variant_data();

// A unit variant read by read_variant_text; returns the variant's position.
prelude::Result<std::size_t> read_unit_variant(const json::value& v, std::string_view type_name,
                                               std::span<const std::string_view> names);

// "missing field `{}`" of the record reader.
prelude::Error missing_field(std::string_view key);

template <class T>
struct ArgReader;

template <> struct ArgReader<bool> { static auto read(const json::value& v) { return read_bool(v); } };
template <> struct ArgReader<std::uint8_t> { static auto read(const json::value& v) { return read_u8(v); } };
template <> struct ArgReader<std::uint16_t> { static auto read(const json::value& v) { return read_u16(v); } };
template <> struct ArgReader<std::uint32_t> { static auto read(const json::value& v) { return read_u32(v); } };
template <> struct ArgReader<std::int32_t> { static auto read(const json::value& v) { return read_i32(v); } };
template <> struct ArgReader<float> { static auto read(const json::value& v) { return read_f32(v); } };
template <> struct ArgReader<std::string> { static auto read(const json::value& v) { return read_string(v); } };

// A text the command keeps as a setting (a name, an address, a tracker id): longer ones
// are refused before the command runs, see config_entity/v27/setting_bounds.hpp.
struct SettingText {
  std::string text;
  operator const std::string&() const { return text; }  // implicit: bodies take the plain text
};
template <>
struct ArgReader<SettingText> {
  static prelude::Result<SettingText> read(const json::value& v) {
    auto text = read_string(v);
    if (!text) return text.error();
    if (text.value().size() > config_entity::v27::kMaxSettingTextSize) {
      return prelude::make_error("a text of {} bytes, longer than the {} bytes a setting may have", text.value().size(),
                                 config_entity::v27::kMaxSettingTextSize);
    }
    return SettingText{std::move(text).value()};
  }
};

template <config_entity::PlainEnum E>
struct ArgReader<E> {
  static prelude::Result<E> read(const json::value& v) {
    static constexpr auto names = config_entity::variant_names<E>();
    auto index = read_unit_variant(v, config_entity::type_name<E>(), names);
    if (!index) return index.error();
    return config_entity::enum_values<E>()[index.value()];
  }
};

template <config_entity::TaggedEnum E>
struct ArgReader<E> {
  static prelude::Result<E> read(const json::value& v) {
    static constexpr auto names = config_entity::variant_names<E>();
    constexpr std::string_view type = config_entity::type_name<E>();
    auto read = read_variant_text(v, type);
    if (!read) return read.error();
    const VariantText text = read.value();
    auto index = find_variant(text.name, names);
    if (!index) return index.error();
    using Alternatives = decltype(E::value);
    return boost::mp11::mp_with_index<std::variant_size_v<Alternatives>>(
        index.value(), [&](auto i) -> prelude::Result<E> {
          using Alternative = std::variant_alternative_t<i, Alternatives>;
          if constexpr (config_entity::PayloadVariant<Alternative>) {
            if (text.content == nullptr) return missing_variant_data();
            auto payload = ArgReader<decltype(Alternative::value)>::read(*text.content);
            if (!payload) return payload.error();
            return E{Alternative{std::move(payload).value()}};
          } else {
            if (auto unit = check_unit_content(text, type); !unit) return unit.error();
            return E{Alternative{}};
          }
        });
  }
};

// A record as an object of its JSON keys, where other keys are ignored and an
// optional or defaulted field may be left out; or as an array of its values in
// field order, where only defaulted fields may be missing at the end.
template <config_entity::Record T>
struct ArgReader<T> {
  static prelude::Result<T> read(const json::value& v) {
    if (v.is_array()) return read_elements(v.get_array());
    if (!v.is_object()) return invalid_type(v, fmt::format("struct {}", config_entity::type_name<T>()));
    return read_fields(v.get_object());
  }

 private:
  static prelude::Result<T> read_elements(const json::array& array) {
    constexpr std::size_t field_count = boost::mp11::mp_size<config_entity::Members<T>>::value;
    if (array.size() > field_count) {
      return prelude::make_error("invalid length {}, expected fewer elements in array", array.size());
    }
    T out{};
    prelude::Result<void> status;
    std::size_t i = 0;
    boost::mp11::mp_for_each<config_entity::Members<T>>([&](auto member) {
      const std::size_t index = i++;
      if (!status) return;
      if (index >= array.size()) {
        if (!config_entity::fields<T>[index].defaulted) {
          status = prelude::make_error("invalid length {}, expected struct {} with {} elements", array.size(),
                                       config_entity::type_name<T>(), field_count);
        }
        return;
      }
      auto value = ArgReader<std::remove_cvref_t<decltype(out.*member.pointer)>>::read(array[index]);
      if (!value) {
        status = value.error();
        return;
      }
      out.*member.pointer = std::move(value).value();
    });
    if (!status) return status.error();
    return out;
  }

  static constexpr std::string_view field_key(std::size_t i) { return config_entity::fields<T>[i].key; }

  static prelude::Result<T> read_fields(const json::object& object) {
    T out{};
    prelude::Result<void> status;
    std::size_t i = 0;
    boost::mp11::mp_for_each<config_entity::Members<T>>([&](auto member) {
      const std::size_t index = i++;
      if (!status) return;
      using Field = std::remove_cvref_t<decltype(out.*member.pointer)>;
      const json::value* entry = object.if_contains(field_key(index));
      if (entry == nullptr) {
        if (!config_entity::IsOptional<Field>::value && !config_entity::fields<T>[index].defaulted) {
          status = missing_field(field_key(index));
        }
        return;
      }
      auto value = ArgReader<Field>::read(*entry);
      if (!value) {
        status = value.error();
        return;
      }
      out.*member.pointer = std::move(value).value();
    });
    if (!status) return status.error();
    return out;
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

template <class T>
struct ArgReader<config_entity::Set<T>> {
  static prelude::Result<config_entity::Set<T>> read(const json::value& v) {
    auto items = ArgReader<std::vector<T>>::read(v);
    if (!items) return items.error();
    return config_entity::Set<T>(std::make_move_iterator(items.value().begin()),
                                 std::make_move_iterator(items.value().end()));
  }
};

template <class T, std::size_t N>
struct ArgReader<config_entity::FixedArray<T, N>> {
  static prelude::Result<config_entity::FixedArray<T, N>> read(const json::value& v) {
    const std::string expected = fmt::format("an array of length {}", N);
    if (!v.is_array()) return invalid_type(v, expected);
    if (v.get_array().size() != N) return prelude::make_error("invalid length {}, expected {}", v.get_array().size(), expected);
    config_entity::FixedArray<T, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
      auto item = ArgReader<T>::read(v.get_array()[i]);
      if (!item) return item.error();
      out[i] = std::move(item).value();
    }
    return out;
  }
};

// Keys are texts or variant names of a unit enumeration.
template <class K, class V>
struct ArgReader<config_entity::Map<K, V>> {
  static prelude::Result<config_entity::Map<K, V>> read(const json::value& v) {
    if (!v.is_object()) return invalid_type(v, "a map");
    config_entity::Map<K, V> out;
    for (const auto& entry : v.get_object()) {
      auto key = ArgReader<K>::read(json::value(entry.key()));
      if (!key) return key.error();
      auto value = ArgReader<V>::read(entry.value());
      if (!value) return value.error();
      out.insert_or_assign(std::move(key).value(), std::move(value).value());
    }
    return out;
  }
};

// Null reads as no value (a missing entry is handled by the caller).
template <class T>
struct ArgReader<std::optional<T>> {
  static prelude::Result<std::optional<T>> read(const json::value& v) {
    if (v.is_null()) return std::optional<T>{};
    auto value = ArgReader<T>::read(v);
    if (!value) return value.error();
    return std::optional<T>(std::move(value).value());
  }
};

template <class T>
inline constexpr bool is_optional_arg = false;
template <class T>
inline constexpr bool is_optional_arg<std::optional<T>> = true;

}  // namespace tessaron::command
