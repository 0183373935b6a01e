/*
 * Reads single configuration values from a JsonReader: a finite float, a boolean or an owned
 * string, and words the list of allowed names for messages. The value readers look at the first
 * byte from expect_value, and one that cannot start the wanted type goes to fail_invalid_type,
 * which throws.
 */
#include "config_entity/json_read.hpp"

namespace tessaron::config_entity::detail {

// One name gives `A`, two give `A` or `B`, three give one of `A`, `B`, `C`; no names give an empty
// text.
std::string variant_list_text(std::span<const std::string_view> names) {
  std::string list;
  if (names.size() > 2) list = "one of ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) list += names.size() == 2 ? " or " : ", ";
    list += fmt::format("`{}`", names[i]);
  }
  return list;
}

float read_f32(JsonReader& reader) {
  const int c = reader.expect_value();
  // Checked before read_number, so that a string or null is reported as a wrong type and not as a
  // malformed number.
  if (c != '-' && !(c >= '0' && c <= '9')) reader.fail_invalid_type("f32");
  const JsonNumber number = reader.read_number();
  float value = 0.0f;
  switch (number.kind) {
    case JsonNumber::Kind::Unsigned: value = static_cast<float>(number.unsigned_value); break;
    case JsonNumber::Kind::Signed: value = static_cast<float>(number.signed_value); break;
    case JsonNumber::Kind::Float: value = static_cast<float>(number.float_value); break;
  }
  // The configuration holds finite floats only, so that what is saved reads
  // back: a number beyond the single-precision range keeps its sign and
  // becomes the largest finite float.
  if (std::isinf(value)) value = std::copysign(std::numeric_limits<float>::max(), value);
  return value;
}

bool read_bool(JsonReader& reader) {
  const int c = reader.expect_value();
  if (c == 't') {
    reader.eat();
    reader.read_ident("rue");
    return true;
  }
  if (c == 'f') {
    reader.eat();
    reader.read_ident("alse");
    return false;
  }
  reader.fail_invalid_type("a boolean");
}

std::string read_string_value(JsonReader& reader) {
  if (reader.expect_value() != '"') reader.fail_invalid_type("a string");
  reader.eat();
  // Copied because the view may point into the reader's scratch buffer, which the next string read
  // clears.
  return std::string(reader.read_string());
}

}  // namespace tessaron::config_entity::detail
