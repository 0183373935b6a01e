#pragma once
// Reading a described type out of a parsed JSON value over a base value, so
// that a body written by a newer program keeps every part that still reads.
//
// A value that reads whole as the type is taken as read. Otherwise only an
// object is taken field by field (a record) or entry by entry (a map), each
// part over the base's matching part; a leaf or any other kind of value keeps
// the base. Nothing fails and every read error is dropped.
//
// "Reads whole" is the strict reader's verdict on the value's own text, so a
// part is accepted here exactly when the strict reader would accept it.
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include <boost/json.hpp>
#include <boost/mp11.hpp>

#include "config_entity/json_read.hpp"
#include "config_entity/vocabulary.hpp"

namespace tessaron::config_entity::lenient {

template <class T>
std::optional<T> read_whole(const boost::json::value& value) {
  auto read = parse_json<T>(boost::json::serialize(value));
  if (!read.ok()) return std::nullopt;
  return std::move(read).value();
}

template <class T>
T merge_from_value(const boost::json::value& value, T base);

namespace detail {

// What one element of a list array contributes when the array does not read
// whole: the element if it reads, else nothing. A list whose elements can be
// rebuilt from their parts overloads this in its element type's namespace.
template <class T>
std::optional<T> lenient_list_element(const boost::json::value& value, std::type_identity<T>) {
  return read_whole<T>(value);
}

// Numbers of a float list or fixed array that do not read count as zero.
inline float float_or_zero(const boost::json::value& value) { return read_whole<float>(value).value_or(0.0f); }

template <class T>
T merge_list(const boost::json::array& array) {
  using Element = typename T::value_type;
  T out;
  out.reserve(array.size());
  for (const auto& element : array) {
    if constexpr (std::is_same_v<Element, float>) {
      out.push_back(float_or_zero(element));
    } else if (auto item = lenient_list_element(element, std::type_identity<Element>{})) {
      out.push_back(std::move(*item));
    }
  }
  return out;
}

// A map from an object: exactly one entry per key (an enumeration key that
// names no variant drops its entry), each merged over the base's entry under
// that key or over a fresh entry.
template <class T>
T merge_map(const boost::json::object& object, T base) {
  using Key = typename T::key_type;
  using Entry = typename T::mapped_type;
  T out;
  for (const auto& member : object) {
    std::optional<Key> key;
    if constexpr (std::is_same_v<Key, std::string>) {
      key = std::string(member.key());
    } else {
      key = read_whole<Key>(boost::json::value(member.key()));
      if (!key) continue;
    }
    auto found = base.find(*key);
    Entry entry_base = found != base.end() ? std::move(found->second) : Entry{};
    out.insert_or_assign(std::move(*key), merge_from_value(member.value(), std::move(entry_base)));
  }
  return out;
}

template <class T>
T merge_record(const boost::json::object& object, T base) {
  std::size_t index = 0;
  boost::mp11::mp_for_each<Members<T>>([&](auto member) {
    if (const auto* field = object.if_contains(fields<T>[index++].key)) {
      base.*member.pointer = merge_from_value(*field, std::move(base.*member.pointer));
    }
  });
  return base;
}

}  // namespace detail

template <class T>
T merge_from_value(const boost::json::value& value, T base) {
  if (auto whole = read_whole<T>(value)) return std::move(*whole);
  if constexpr (IsOptional<T>::value) {
    // An absent base stays absent; a present one is merged as its value.
    if (!base) return base;
    return merge_from_value(value, std::move(*base));
  } else if constexpr (IsList<T>::value) {
    return value.is_array() ? detail::merge_list<T>(value.get_array()) : base;
  } else if constexpr (IsSet<T>::value) {
    static_assert(std::is_same_v<typename T::value_type, std::string>, "only text sets are described");
    if (!value.is_array()) return base;
    T out;
    for (const auto& element : value.get_array()) {
      out.insert(element.is_string() ? std::string(element.get_string()) : std::string());
    }
    return out;
  } else if constexpr (IsFixedArray<T>::value) {
    if (!value.is_array() || value.get_array().size() != std::tuple_size_v<T>) return base;
    T out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = detail::float_or_zero(value.get_array()[i]);
    return out;
  } else if constexpr (IsMap<T>::value) {
    return value.is_object() ? detail::merge_map<T>(value.get_object(), std::move(base)) : base;
  } else if constexpr (Record<T>) {
    return value.is_object() ? detail::merge_record<T>(value.get_object(), std::move(base)) : base;
  } else {
    return base;  // a leaf that does not read
  }
}

}  // namespace tessaron::config_entity::lenient
