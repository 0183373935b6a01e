#pragma once
// The debug form of argument values in entry lines: text quoted and escaped,
// floats in their shortest round-trip form, optionals as None / Some(..),
// lists in square brackets, enumerations by variant name.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config_entity/vocabulary.hpp"

namespace tessaron::command {

std::string debug_form(std::string_view text);
// Text as the second-generation glove's entry lines write it: plain, without quotes,
// and without its control characters, so that a value cannot forge a log line.
std::string plain_text_form(std::string_view text);
inline std::string debug_form(const std::string& text) { return debug_form(std::string_view(text)); }
inline std::string debug_form(const char* text) { return debug_form(std::string_view(text)); }
std::string debug_form(bool value);
std::string debug_form(float value);
std::string debug_form(std::int64_t value);
inline std::string debug_form(std::int32_t value) { return debug_form(std::int64_t{value}); }
inline std::string debug_form(std::uint32_t value) { return debug_form(std::int64_t{value}); }
inline std::string debug_form(std::uint8_t value) { return debug_form(std::int64_t{value}); }

template <config_entity::PlainEnum E>
std::string debug_form(E value) {
  return std::string(config_entity::variant_name(value));
}

// A variant with data shows it in parentheses: Name("Mine"), Process("game.exe").
template <config_entity::TaggedEnum E>
std::string debug_form(const E& value);

template <class T>
std::string debug_form(const std::optional<T>& value) {
  return value ? "Some(" + debug_form(*value) + ")" : "None";
}

template <class T>
std::string debug_form(const std::vector<T>& values) {
  std::string out = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i != 0) out += ", ";
    out += debug_form(values[i]);
  }
  return out + "]";
}

template <config_entity::TaggedEnum E>
std::string debug_form(const E& value) {
  return std::visit(
      [&](const auto& alternative) {
        std::string name(config_entity::variant_name(value));
        if constexpr (config_entity::PayloadVariant<std::remove_cvref_t<decltype(alternative)>>) {
          return name + "(" + debug_form(alternative.value) + ")";
        } else {
          return name;
        }
      },
      value.value);
}

}  // namespace tessaron::command
