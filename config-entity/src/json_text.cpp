#include "config_entity/json_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>
#include <type_traits>

namespace tessaron::config_entity {
namespace {

// Lays out shortest digits d1..dn with the value 0.d1...dn * 10^p.
// Whole numbers of at most `max_point` digits are written in full.
char* layout(char* out, std::string_view digits, int p, int max_point) {
  const int n = static_cast<int>(digits.size());
  auto copy = [&out](std::string_view text) { out = std::copy(text.begin(), text.end(), out); };
  if (p >= n && p <= max_point) {
    copy(digits);
    out = std::fill_n(out, p - n, '0');
    copy(".0");
  } else if (p > 0 && p <= max_point) {
    copy(digits.substr(0, static_cast<std::size_t>(p)));
    *out++ = '.';
    copy(digits.substr(static_cast<std::size_t>(p)));
  } else if (p > -6 && p <= 0) {
    copy("0.");
    out = std::fill_n(out, -p, '0');
    copy(digits);
  } else {
    *out++ = digits[0];
    if (n > 1) {
      *out++ = '.';
      copy(digits.substr(1));
    }
    *out++ = 'e';
    out = std::to_chars(out, out + 8, p - 1).ptr;
  }
  return out;
}

// The shortest scientific form ("-1.25e+14") taken apart and laid out anew.
template <class F>
char* write_scientific(char* out, F value, int max_point) {
  char scientific[kMaxNumberText];
  const char* end = std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific).ptr;
  const char* in = scientific;
  if (*in == '-') {
    *out++ = '-';
    ++in;
  }
  char digits[24];
  std::size_t n = 0;
  digits[n++] = *in++;
  if (*in == '.') {
    for (++in; *in != 'e'; ++in) digits[n++] = *in;
  }
  while (n > 1 && digits[n - 1] == '0') --n;
  int exponent = 0;
  ++in;  // 'e'
  const bool negative = *in == '-';
  if (*in == '-' || *in == '+') ++in;
  for (; in < end; ++in) exponent = exponent * 10 + (*in - '0');
  if (negative) exponent = -exponent;
  return layout(out, std::string_view(digits, n), exponent + 1, max_point);
}

// The plain shortest form already has the layout whenever it is written without an
// exponent: a fraction then has at most three zeros after the point, and a whole
// number below 2^24 (2^53) only lacks its ".0" (a larger one is written with all its
// digits, not its shortest ones). Exponents and large whole numbers are laid out anew.
template <class F>
char* write_float(char* out, F value, int max_point) {
  constexpr bool is_float = std::is_same_v<F, float>;
  constexpr F exact_whole_limit = is_float ? F(1e7) : F(1e15);
  char* end = std::to_chars(out, out + kMaxNumberText, value).ptr;
  if (!std::isfinite(value)) return end;  // not reached for the values written
  // The exponent has two digits ("e-07"), or three for a double.
  const std::ptrdiff_t size = end - out;
  const bool has_exponent = (size >= 4 && end[-4] == 'e') || (!is_float && size >= 5 && end[-5] == 'e');
  if (!has_exponent) {
    if (std::trunc(value) != value) return end;
    if (std::fabs(value) < exact_whole_limit) {
      *end++ = '.';
      *end++ = '0';
      return end;
    }
  }
  return write_scientific(out, value, max_point);
}

}  // namespace

char* write_f32(char* out, float value) { return write_float(out, value, 13); }

char* write_f64(char* out, double value) { return write_float(out, value, 16); }

void append_f32(std::string& out, float value) {
  char buffer[kMaxNumberText];
  out.append(buffer, write_f32(buffer, value));
}

void append_f64(std::string& out, double value) {
  char buffer[kMaxNumberText];
  out.append(buffer, write_f64(buffer, value));
}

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

char* write_json_string(char* out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  *out++ = '"';
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != '"' && c != '\\') {
      *out++ = ch;
      continue;
    }
    *out++ = '\\';
    switch (c) {
      case '"': *out++ = '"'; break;
      case '\\': *out++ = '\\'; break;
      case '\b': *out++ = 'b'; break;
      case '\f': *out++ = 'f'; break;
      case '\n': *out++ = 'n'; break;
      case '\r': *out++ = 'r'; break;
      case '\t': *out++ = 't'; break;
      default:
        for (char h : {'u', '0', '0', hex[c >> 4], hex[c & 0xf]}) *out++ = h;
    }
  }
  *out++ = '"';
  return out;
}

void append_json_string(std::string& out, std::string_view text) {
  const std::size_t start = out.size();
  out.resize(start + json_string_capacity(text.size()));
  char* end = write_json_string(out.data() + start, text);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace tessaron::config_entity
