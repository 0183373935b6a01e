#pragma once
// The writer: appends the compact JSON form of a described type, members in
// declaration order, maps and sets in their (sorted) order, enumerations by
// variant name, floats in their shortest single-precision digits.
#include <cmath>
#include <limits>
#include <string>

#include "config_entity/json_text.hpp"
#include "config_entity/vocabulary.hpp"

namespace tessaron::config_entity {

template <class T>
void write_value(std::string& out, const T& value);

namespace detail {

// The tree holds finite floats only; should a NaN or an infinity get in
// regardless, it is written as the nearest finite value so that the text
// still reads back.
inline float finite(float value) {
  if (std::isnan(value)) return 0.0f;
  if (std::isinf(value)) return std::copysign(std::numeric_limits<float>::max(), value);
  return value;
}

template <class T>
void write_elements(std::string& out, const T& items) {
  out.push_back('[');
  bool first = true;
  for (const auto& item : items) {
    if (!first) out.push_back(',');
    first = false;
    write_value(out, item);
  }
  out.push_back(']');
}

template <class E>
void write_enum(std::string& out, const E& value) {
  if constexpr (TaggedEnum<E>) {
    std::visit(
        [&](const auto& alternative) {
          using Alternative = std::remove_cvref_t<decltype(alternative)>;
          if constexpr (PayloadVariant<Alternative>) {
            out.push_back('{');
            append_json_string(out, variant_name(value));
            out.push_back(':');
            write_value(out, alternative.value);
            out.push_back('}');
          } else {
            append_json_string(out, variant_name(value));
          }
        },
        value.value);
  } else {
    append_json_string(out, variant_name(value));
  }
}

template <class T>
void write_record(std::string& out, const T& value) {
  out.push_back('{');
  std::size_t i = 0;
  boost::mp11::mp_for_each<Members<T>>([&](auto member) {
    if (i > 0) out.push_back(',');
    append_json_string(out, fields<T>[i++].key);
    out.push_back(':');
    write_value(out, value.*member.pointer);
  });
  out.push_back('}');
}

}  // namespace detail

template <class T>
void write_value(std::string& out, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    out.append(value ? "true" : "false");
  } else if constexpr (std::is_same_v<T, float>) {
    append_f32(out, detail::finite(value));
  } else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>) {
    append_u64(out, value);
  } else if constexpr (std::is_integral_v<T>) {
    append_i64(out, value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    append_json_string(out, value);
  } else if constexpr (IsOptional<T>::value) {
    if (value) {
      write_value(out, *value);
    } else {
      out.append("null");
    }
  } else if constexpr (IsList<T>::value || IsSet<T>::value || IsFixedArray<T>::value) {
    detail::write_elements(out, value);
  } else if constexpr (IsMap<T>::value) {
    out.push_back('{');
    bool first = true;
    for (const auto& [key, item] : value) {
      if (!first) out.push_back(',');
      first = false;
      if constexpr (std::is_same_v<typename T::key_type, std::string>) {
        append_json_string(out, key);
      } else {
        append_json_string(out, variant_name(key));
      }
      out.push_back(':');
      write_value(out, item);
    }
    out.push_back('}');
  } else if constexpr (PlainEnum<T> || TaggedEnum<T>) {
    detail::write_enum(out, value);
  } else {
    static_assert(Record<T>, "not a described configuration type");
    detail::write_record(out, value);
  }
}

template <class T>
std::string to_json(const T& value) {
  std::string out;
  write_value(out, value);
  return out;
}

}  // namespace tessaron::config_entity
