#pragma once
// The debug form of values in entry lines and error texts: text quoted and escaped,
// floats in their shortest round-trip form, optionals as None / Some(..), lists in
// square brackets. Types of the layers above give their own form either by a
// `debug_form` overload in their namespace or by specialising `DebugForm` (the
// configuration's enumerations do, in config_entity/debug_form.hpp).
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaron::prelude {

// Specialise with `static std::string of(const T&)`.
template <class T>
struct DebugForm {};

template <class T>
concept HasDebugForm = requires(const T& value) {
  { DebugForm<T>::of(value) } -> std::convertible_to<std::string>;
};

// In double quotes, with quotes, backslashes and control characters escaped
// ("a\"b", "\n", "\u{1b}").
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

template <HasDebugForm T>
std::string debug_form(const T& value) {
  return DebugForm<T>::of(value);
}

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

}  // namespace tessaron::prelude
