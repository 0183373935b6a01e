#include "config_entity/json_text.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

#include <fmt/format.h>

namespace tessaron::config_entity {
namespace {

// Lays out shortest digits d1..dn with the value 0.d1...dn * 10^p.
// Whole numbers of at most `max_point` digits are written in full.
void append_layout(std::string& out, std::string_view digits, int p, int max_point) {
  const int n = static_cast<int>(digits.size());
  if (p >= n && p <= max_point) {
    out.append(digits);
    out.append(static_cast<std::size_t>(p - n), '0');
    out.append(".0");
  } else if (p > 0 && p <= max_point) {
    out.append(digits.substr(0, static_cast<std::size_t>(p)));
    out.push_back('.');
    out.append(digits.substr(static_cast<std::size_t>(p)));
  } else if (p > -6 && p <= 0) {
    out.append("0.");
    out.append(static_cast<std::size_t>(-p), '0');
    out.append(digits);
  } else {
    out.push_back(digits[0]);
    if (n > 1) {
      out.push_back('.');
      out.append(digits.substr(1));
    }
    out.push_back('e');
    append_i64(out, p - 1);
  }
}

template <class F>
void append_float(std::string& out, F value, int max_point) {
  if (value == 0) {
    out.append(std::signbit(value) ? "-0.0" : "0.0");
    return;
  }
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  if (ec != std::errc{} || !std::isfinite(value)) {
    out.append(text);  // not reached for the finite values the tree holds
    return;
  }
  if (text.front() == '-') {
    out.push_back('-');
    text.remove_prefix(1);
  }
  const std::size_t e_pos = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e_pos)) {
    if (c != '.') digits.push_back(c);
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int exponent = 0;
  std::string_view exp_text = text.substr(e_pos + 1);
  if (exp_text.front() == '+') exp_text.remove_prefix(1);
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);
  append_layout(out, digits, exponent + 1, max_point);
}

}  // namespace

void append_f32(std::string& out, float value) { append_float(out, value, 13); }

void append_f64(std::string& out, double value) { append_float(out, value, 16); }

void append_u64(std::string& out, std::uint64_t value) {
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void append_i64(std::string& out, std::int64_t value) {
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t plain_start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.substr(plain_start, i - plain_start));
    plain_start = i + 1;
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\b': out.append("\\b"); break;
      case '\f': out.append("\\f"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '\t': out.append("\\t"); break;
      default:
        out.append("\\u00");
        out.push_back(hex[c >> 4]);
        out.push_back(hex[c & 0xf]);
    }
  }
  out.append(text.substr(plain_start));
  out.push_back('"');
}

// A string as an error names what it found: in quotes, with quotes,
// backslashes and control characters escaped.
std::string quoted_for_error(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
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

}  // namespace tessaron::config_entity
