#pragma once
// The JSON text of a command's result, by the result's C++ type: booleans,
// optionals, lists and the described records and enumerations, written by the
// configuration's writer from the same descriptions that read them.
#include <optional>
#include <string>
#include <vector>

#include "config_entity/json_write.hpp"
#include "config_entity/vocabulary.hpp"
#include "prelude/result.hpp"

namespace tessaron::command {

// A record or enumeration described with TESSARON_RECORD, TESSARON_ENUM or TESSARON_TAGGED_ENUM.
template <class T>
concept DescribedType = config_entity::PlainEnum<T> || config_entity::TaggedEnum<T> || config_entity::Record<T>;

template <class T>
inline constexpr bool is_answerable = std::is_same_v<T, bool> || DescribedType<T>;
template <class T>
inline constexpr bool is_answerable<std::optional<T>> = is_answerable<T>;
template <class T>
inline constexpr bool is_answerable<std::vector<T>> = is_answerable<T>;

template <class T>
  requires is_answerable<T>
struct AnswerJson {
  static prelude::Result<std::string> text(const T& value) { return config_entity::to_json(value); }
};

}  // namespace tessaron::command
