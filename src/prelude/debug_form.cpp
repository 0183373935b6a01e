/*
 * Renders text, booleans and numbers for log and error texts. Floats are split into sign, digits
 * and decimal exponent, then put together again in positional or exponent notation.
 */
#include "prelude/debug_form.hpp"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "prelude/utf8.hpp"

namespace tessaron::prelude {

std::string debug_form(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    // Unsigned, so that UTF-8 bytes from 0x80 up don't compare below 0x20; they pass through
    // unchanged.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += fmt::format("\\u{{{:x}}}", c);
        } else {
          out.push_back(ch);
        }
    }
  }
  out += '"';
  return out;
}

std::string plain_text_form(std::string_view text) { return strip_control_characters(text); }

std::string debug_form(bool value) { return value ? "true" : "false"; }

std::string debug_form(std::int64_t value) { return std::to_string(value); }

std::string debug_form(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // Shortest digits that read back to the same float, as d[.ddd]e[-]x.
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<std::size_t>(end - buf));
  std::string sign;
  if (sci.front() == '-') {
    sign = "-";
    sci.remove_prefix(1);
  }
  auto e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e)) {
    if (c != '.') digits += c;
  }
  int exponent = std::stoi(std::string(sci.substr(e + 1)));
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  // Zero keeps its sign: -0.0f gives "-0.0".
  if (value == 0.0f) return sign + "0.0";
  // Positional notation covers exponents -4 to 15: 0.0001 stays as it is, 0.00001 becomes "1e-5".
  if (exponent < -4 || exponent >= 16) {
    std::string mantissa = digits.substr(0, 1);
    if (digits.size() > 1) mantissa += "." + digits.substr(1);
    return sign + mantissa + "e" + std::to_string(exponent);
  }
  std::string out;
  if (exponent < 0) {
    // For 0.00123 the digits are "123" and the exponent is -3, so two zeros go in between.
    out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else {
    // Digits before the point: 1500 has digits "15" and exponent 3, so it is padded to four and
    // gives "1500.0"; 12.5 has "125" and exponent 1, so it is split after two.
    auto int_len = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= int_len) {
      out = digits + std::string(int_len - digits.size(), '0') + ".0";
    } else {
      out = digits.substr(0, int_len) + "." + digits.substr(int_len);
    }
  }
  return sign + out;
}

}  // namespace tessaron::prelude
