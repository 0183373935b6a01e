#pragma once
// The JSON text of a command's result, by the result's C++ type.
#include <string>
#include <vector>

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>
#include <boost/json/value_from.hpp>

#include "command/core/enum_traits.hpp"
#include "prelude/result.hpp"

namespace tessaron::command {

// Names a record type of the command boundary as the command table writes it.
template <class T>
struct BoundaryRecord;

template <class T>
concept BoundaryRecordType = requires { BoundaryRecord<T>::table_name; };

// Records convert with boost::json::value_from (a tag_invoke next to their type).
template <class T>
struct AnswerJson;

template <>
struct AnswerJson<bool> {
  static prelude::Result<std::string> text(bool value) { return std::string(value ? "true" : "false"); }
};

template <BoundaryEnum E>
struct AnswerJson<E> {
  static prelude::Result<std::string> text(E value) {
    return boost::json::serialize(boost::json::value(variant_name(value)));
  }
};

template <BoundaryRecordType T>
struct AnswerJson<T> {
  static prelude::Result<std::string> text(const T& value) {
    return boost::json::serialize(boost::json::value_from(value));
  }
};

template <BoundaryRecordType T>
struct AnswerJson<std::vector<T>> {
  static prelude::Result<std::string> text(const std::vector<T>& values) {
    boost::json::array array;
    for (const auto& value : values) array.push_back(boost::json::value_from(value));
    return boost::json::serialize(array);
  }
};

}  // namespace tessaron::command
