/*
 * Pulls JSON tokens from a text held in memory, moving one position, index_, forward through it.
 * Callers step through containers with next_element or next_key, read or skip each value, and
 * finish with the matching end call; strings with escapes are decoded into scratch_, which the
 * next string read reuses. Errors are thrown as ReadFailure with a byte offset, which error_text
 * later turns into a line and column. Reading a number yields an exact integer where it fits and a
 * double otherwise, while skipping checks only the syntax.
 */
#include "config_entity/json_reader.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include <fmt/format.h>

#include "config_entity/json_text.hpp"
#include "prelude/debug_form.hpp"

namespace tessaron::config_entity {
namespace {

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Returns -1 for a byte that is no hex digit, which read_hex4 turns into an error.
int hex_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Picks the length from the size of the code: U+00E9 lies below 0x800 and becomes the two bytes C3
// A9. Surrogates are not checked here, so callers must have rejected or combined them already.
void append_utf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// Integers up to 2^53 and powers of ten up to 1e22 are exact doubles.
constexpr std::uint64_t exact_significand_limit = std::uint64_t{1} << 53;
// The index is the exponent, so the entries must stay in order and without gaps. Readers of the
// table keep the index at 22 or below.
constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A double beyond range leaves from_chars with out_of_range both for
// overflow and for underflow; only overflow is an error, underflow reads as
// zero. The decimal exponent of the first significant digit tells them apart.
bool overflows(std::string_view lexeme) {
  long exponent = 0;
  const std::size_t e = lexeme.find_first_of("eE");
  if (e != std::string_view::npos) {
    std::string_view exp_text = lexeme.substr(e + 1);
    const bool negative = !exp_text.empty() && exp_text.front() == '-';
    if (!exp_text.empty() && (exp_text.front() == '-' || exp_text.front() == '+')) exp_text.remove_prefix(1);
    for (char c : exp_text) exponent = std::min(exponent * 10 + (c - '0'), 1L << 40);
    if (negative) exponent = -exponent;
  }
  const std::string_view mantissa = lexeme.substr(0, e);
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_of("123456789");
  // A mantissa of zeros only is zero whatever the exponent, so it cannot overflow.
  if (first == std::string_view::npos) return false;
  // Writes the number as 0.d... times ten to `position`. "1e400" has its first digit one place
  // before the point, giving 1 + 400, an overflow. "0.001e-400" gives -2 - 400, an underflow. The
  // lexeme must come without its minus sign.
  const long position = first < point ? static_cast<long>(point - first) : -static_cast<long>(first - point - 1);
  return position + exponent > 0;
}

}  // namespace

std::string describe_number(const JsonNumber& number) {
  std::string out;
  switch (number.kind) {
    case JsonNumber::Kind::Unsigned:
      out = "integer `";
      append_u64(out, number.unsigned_value);
      break;
    case JsonNumber::Kind::Signed:
      out = "integer `";
      append_i64(out, number.signed_value);
      break;
    case JsonNumber::Kind::Float:
      out = "floating point `";
      append_f64(out, number.float_value);
      break;
  }
  out += '`';
  return out;
}

void JsonReader::skip_whitespace() {
  while (index_ < text_.size()) {
    const char c = text_[index_];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
    ++index_;
  }
}

int JsonReader::peek_after_whitespace() {
  skip_whitespace();
  return peek_byte();
}

// The offset counts the bytes already consumed, so it suits errors found in a byte that has been
// stepped over.
void JsonReader::fail_here(std::string message) const { throw ReadFailure{std::move(message), index_}; }

// For a byte that was looked at but not consumed: one is added so that the reported column
// includes it, capped at the end of the text.
void JsonReader::fail_peeked(std::string message) const {
  throw ReadFailure{std::move(message), std::min(index_ + 1, text_.size())};
}

// For errors raised where the position is not known; the offset stays empty until place fills it
// in.
void JsonReader::fail_unplaced(std::string message) { throw ReadFailure{std::move(message), std::nullopt}; }

// Fills only an empty offset, so a position recorded closer to the error is kept.
void JsonReader::place(ReadFailure& failure) const {
  if (!failure.offset) failure.offset = index_;
}

std::string JsonReader::error_text(const ReadFailure& failure) const {
  const std::size_t offset = std::min(failure.offset.value_or(index_), text_.size());
  const std::string_view before = text_.substr(0, offset);
  const std::size_t last_newline = before.rfind('\n');
  const std::size_t line_start = last_newline == std::string_view::npos ? 0 : last_newline + 1;
  const auto line = 1 + std::count(before.begin(), before.end(), '\n');
  return fmt::format("{} at line {} column {}", failure.message, line, offset - line_start);
}

// Expects the rest of a word whose first letter the caller has consumed. What follows the word is
// not checked: in "nullx" the x is left for the next token check to refuse.
void JsonReader::read_ident(std::string_view rest) {
  for (char expected : rest) {
    if (index_ >= text_.size()) fail_here("EOF while parsing a value");
    const char c = text_[index_++];
    if (c != expected) fail_here("expected ident");
  }
}

// Uses up exactly four digits. With fewer than four bytes left it moves to the end first, so the
// error is placed there.
std::uint16_t JsonReader::read_hex4() {
  if (index_ + 4 > text_.size()) {
    index_ = text_.size();
    fail_here("EOF while parsing a string");
  }
  std::uint16_t n = 0;
  for (int i = 0; i < 4; ++i) {
    const int value = hex_value(static_cast<unsigned char>(text_[index_++]));
    if (value < 0) fail_here("invalid escape");
    n = static_cast<std::uint16_t>((n << 4) | value);
  }
  return n;
}

void JsonReader::read_unicode_escape() {
  const std::uint16_t n1 = read_hex4();
  if (n1 >= 0xDC00 && n1 <= 0xDFFF) fail_here("lone leading surrogate in hex escape");
  if (n1 < 0xD800 || n1 > 0xDBFF) {
    append_utf8(scratch_, n1);
    return;
  }
  for (char expected : {'\\', 'u'}) {
    if (index_ >= text_.size()) fail_here("EOF while parsing a string");
    const char c = text_[index_++];
    if (c != expected) fail_here("unexpected end of hex escape");
  }
  const std::uint16_t n2 = read_hex4();
  if (n2 < 0xDC00 || n2 > 0xDFFF) fail_here("lone leading surrogate in hex escape");
  // Each half adds ten bits: D83D and DE00 give (0x3D << 10 | 0x200) + 0x10000, which is 0x1F600.
  append_utf8(scratch_, ((static_cast<std::uint32_t>(n1 - 0xD800) << 10) | (n2 - 0xDC00)) + 0x10000);
}

// Called with the backslash already consumed; appends the decoded character to scratch_ and leaves
// index_ after the escape.
void JsonReader::read_escape() {
  if (index_ >= text_.size()) fail_here("EOF while parsing a string");
  const char c = text_[index_++];
  switch (c) {
    case '"': scratch_.push_back('"'); break;
    case '\\': scratch_.push_back('\\'); break;
    case '/': scratch_.push_back('/'); break;
    case 'b': scratch_.push_back('\b'); break;
    case 'f': scratch_.push_back('\f'); break;
    case 'n': scratch_.push_back('\n'); break;
    case 'r': scratch_.push_back('\r'); break;
    case 't': scratch_.push_back('\t'); break;
    case 'u': read_unicode_escape(); break;
    default: fail_here("invalid escape");
  }
}

// Returns the index of the next quote, backslash or control byte, or the text size if there is
// none. It judges nothing itself; read_string decides what the stop means.
std::size_t JsonReader::end_of_plain_run(std::size_t i) const {
  const char* const data = text_.data();
  const std::size_t size = text_.size();
  // Eight bytes at a time: a byte equal to 0 or below 0x20 sets its top bit
  // in these sums; borrows can only mark bytes above a true one, so the
  // lowest mark is the first stop.
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t tops = 0x8080808080808080;
    // Gives a non-zero result exactly when the word holds a zero byte, with the lowest mark on the
    // first such byte. Used after an XOR that turns the byte looked for into zero.
    const auto zero_bytes = [](std::uint64_t w) { return (w - ones) & ~w & tops; };
    for (; i + 8 <= size; i += 8) {
      std::uint64_t word;
      // Copied with memcpy because the position need not be aligned for a 64-bit read.
      std::memcpy(&word, data + i, 8);
      const std::uint64_t stops =
          zero_bytes(word ^ (ones * '"')) | zero_bytes(word ^ (ones * '\\')) | ((word - ones * 0x20) & ~word & tops);
      // The lowest mark belongs to the earliest byte only in little-endian order, hence the guard
      // above. A mark in the third byte is bit 23, and 23 / 8 gives 2. Bytes from 0x80 up are
      // masked out by ~word, so UTF-8 text runs through.
      if (stops != 0) return i + static_cast<std::size_t>(std::countr_zero(stops) / 8);
    }
  }
  // Handles the last bytes that do not fill a word, and the whole text on a big-endian machine.
  for (; i < size; ++i) {
    const auto c = static_cast<unsigned char>(data[i]);
    if (c == '"' || c == '\\' || c < 0x20) break;
  }
  return i;
}

// Expects index_ just past the opening quote and leaves it past the closing one. The result points
// into the text when there was no escape and into scratch_ otherwise, so a caller must copy it
// before the next string is read.
std::string_view JsonReader::read_string() {
  scratch_.clear();
  bool escaped = false;
  std::size_t start = index_;
  while (true) {
    index_ = end_of_plain_run(index_);
    if (index_ >= text_.size()) fail_here("EOF while parsing a string");
    const char c = text_[index_];
    if (c == '"') {
      const std::string_view tail = text_.substr(start, index_ - start);
      ++index_;
      // Without escapes the text is returned in place and nothing is copied.
      if (!escaped) return tail;
      scratch_.append(tail);
      return scratch_;
    }
    if (c == '\\') {
      escaped = true;
      // Saves the plain run before the escape first, because read_escape appends directly to
      // scratch_. The next run then starts after the escape.
      scratch_.append(text_.substr(start, index_ - start));
      ++index_;
      read_escape();
      start = index_;
    } else {
      // Steps over the offending byte so that the reported column includes it.
      ++index_;
      fail_here("control character (\\u0000-\\u001F) found while parsing a string");
    }
  }
}

// Decodes and discards, so a skipped string must meet the same rules as one that is read.
void JsonReader::skip_string() { (void)read_string(); }

JsonNumber JsonReader::read_number() { return read_number_text(true); }

// With keep_value false the digits are checked but no range test is made: a skipped 1e999 passes,
// while reading it fails.
JsonNumber JsonReader::read_number_text(bool keep_value) {
  const std::size_t start = index_;
  const bool negative = peek_byte() == '-';
  if (negative) ++index_;
  if (index_ >= text_.size()) fail_here("EOF while parsing a value");
  const int lead = static_cast<unsigned char>(text_[index_++]);
  bool is_float = false;
  std::uint64_t significand = 0;
  bool too_long = false;
  // A leading zero must stand alone before the point or exponent: "0.5" is accepted and "01" is
  // refused.
  if (lead == '0') {
    if (is_digit(peek_byte())) fail_peeked("invalid number");
  } else if (lead >= '1' && lead <= '9') {
    significand = static_cast<std::uint64_t>(lead - '0');
    while (is_digit(peek_byte())) {
      const auto digit = static_cast<std::uint64_t>(peek_byte() - '0');
      // Tests before multiplying. At 1844674407370955161 a further 5 still fits and gives the
      // largest 64-bit value, while a 6 does not. After an overflow the wrapped significand no
      // longer counts, since too_long sends the number to from_chars.
      if (significand > (UINT64_MAX - digit) / 10) too_long = true;
      significand = significand * 10 + digit;
      ++index_;
    }
  } else {
    fail_here("invalid number");
  }
  // The digits after the point join the significand while it stays exact.
  std::size_t fraction_digits = 0;
  if (peek_byte() == '.') {
    is_float = true;
    ++index_;
    if (!is_digit(peek_byte())) {
      if (peek_byte() < 0) fail_peeked("EOF while parsing a value");
      fail_peeked("invalid number");
    }
    while (is_digit(peek_byte())) {
      // The last digit let in can push the significand a little past 2^53, so the fast path below
      // tests the limit again.
      if (significand <= exact_significand_limit / 10) {
        significand = significand * 10 + static_cast<std::uint64_t>(peek_byte() - '0');
        ++fraction_digits;
      } else {
        too_long = true;
      }
      ++index_;
    }
  }
  long exponent = 0;
  if (peek_byte() == 'e' || peek_byte() == 'E') {
    is_float = true;
    ++index_;
    const bool negative_exponent = peek_byte() == '-';
    if (peek_byte() == '+' || peek_byte() == '-') ++index_;
    if (index_ >= text_.size()) fail_here("EOF while parsing a value");
    if (!is_digit(static_cast<unsigned char>(text_[index_++]))) fail_here("invalid number");
    exponent = text_[index_ - 1] - '0';
    while (is_digit(peek_byte())) {
      exponent = std::min(exponent * 10 + (peek_byte() - '0'), 1L << 40);
      ++index_;
    }
    if (negative_exponent) exponent = -exponent;
  }
  JsonNumber number;
  if (!keep_value) return number;
  // The lowest signed value has magnitude 2^63, so that one still counts as an integer and only
  // larger magnitudes become doubles.
  const bool negative_beyond_i64 = negative && significand > (std::uint64_t{1} << 63);
  // "-0" is kept out of the integers because they cannot hold the sign; it goes on as a float and
  // ends up as -0.0.
  if (!is_float && !too_long && !negative_beyond_i64 && !(negative && significand == 0)) {
    if (negative) {
      number.kind = JsonNumber::Kind::Signed;
      // Negates in unsigned arithmetic, so that 2^63 becomes the lowest signed value without a
      // signed overflow.
      number.signed_value = static_cast<std::int64_t>(~significand + 1);
    } else {
      number.unsigned_value = significand;
    }
    return number;
  }
  number.kind = JsonNumber::Kind::Float;
  // An exact significand scaled by an exact power of ten is one correctly
  // rounded operation: the same double as the full conversion below.
  const long scale = exponent - static_cast<long>(fraction_digits);
  if (!too_long && significand <= exact_significand_limit && scale >= -22 && scale <= 22) {
    const double value = static_cast<double>(significand);
    const double power = exact_powers_of_ten[static_cast<std::size_t>(scale < 0 ? -scale : scale)];
    // Divides for a negative scale because powers such as 1e-1 are not exact doubles. "1.5" has
    // significand 15 and scale -1 and is computed as 15 / 10.
    number.float_value = scale < 0 ? value / power : value * power;
    if (negative) number.float_value = -number.float_value;
    return number;
  }
  // The slow path converts the original text, not the significand, which may have wrapped or
  // dropped digits by now.
  const std::string_view lexeme = text_.substr(start, index_ - start);
  const auto [end, ec] = std::from_chars(lexeme.data(), lexeme.data() + lexeme.size(), number.float_value);
  (void)end;
  if (ec == std::errc::result_out_of_range) {
    if (overflows(negative ? lexeme.substr(1) : lexeme)) fail_here("number out of range");
    number.float_value = negative ? -0.0 : 0.0;
  }
  return number;
}

// Always throws. Scalars are read first so that the message can show the value and the position
// lies behind it; for an array or object the position stays at the bracket. A malformed scalar
// such as "nul" is reported as a syntax error instead.
void JsonReader::fail_invalid_type(std::string_view expected) {
  std::string found;
  const int c = peek_byte();
  if (c == 'n') {
    ++index_;
    read_ident("ull");
    found = "null";
  } else if (c == 't') {
    ++index_;
    read_ident("rue");
    found = "boolean `true`";
  } else if (c == 'f') {
    ++index_;
    read_ident("alse");
    found = "boolean `false`";
  } else if (c == '-' || is_digit(c)) {
    found = describe_number(read_number());
  } else if (c == '"') {
    ++index_;
    found = "string " + prelude::debug_form(read_string());
  } else if (c == '[') {
    found = "sequence";
  } else if (c == '{') {
    found = "map";
  } else {
    fail_peeked("expected value");
  }
  fail_here(fmt::format("invalid type: {}, expected {}", found, expected));
}

void JsonReader::enter() {
  // Counts down before testing, so with an allowance of n the nth nested entry fails.
  if (--allowance_ == 0) fail_peeked("recursion limit exceeded");
}

// Returns true with the position at the next value and false at the closing bracket, which stays
// unconsumed for end_array. `first` must start true for each array; it decides whether a comma is
// due.
bool JsonReader::next_element(bool& first) {
  const int c = peek_token();
  if (c < 0) fail_peeked("EOF while parsing a list");
  if (c == ']') return false;
  if (first) {
    first = false;
    return true;
  }
  if (c != ',') fail_peeked("expected `,` or `]`");
  ++index_;
  // Looks past the comma so that "[1,]" is reported as a trailing comma and not as a missing
  // value.
  const int after = peek_token();
  if (after == ']') fail_peeked("trailing comma");
  if (after < 0) fail_peeked("EOF while parsing a value");
  return true;
}

// Demands the closing bracket once the caller wants no more elements; a further element counts as
// trailing characters.
void JsonReader::end_array() {
  const int c = peek_token();
  if (c == ']') {
    ++index_;
    return;
  }
  if (c == ',') {
    ++index_;
    if (peek_token() == ']') fail_peeked("trailing comma");
    fail_peeked("trailing characters");
  }
  if (c < 0) fail_peeked("EOF while parsing a list");
  fail_peeked("trailing characters");
}

// The lenient counterpart of end_array: it steps over a bracket or a comma if one is there and
// otherwise leaves the position alone, raising no error of its own.
void JsonReader::settle_array() {
  const int c = peek_token();
  if (c == ']') {
    ++index_;
  } else if (c == ',') {
    ++index_;
    skip_whitespace();
  }
}

// Works like next_element, but a true result means that the position is at the quote opening the
// key. The key, the colon and the value are left to the caller.
bool JsonReader::next_key(bool& first) {
  const int c = peek_token();
  if (c < 0) fail_peeked("EOF while parsing an object");
  if (c == '}') return false;
  if (first) {
    first = false;
    if (c != '"') fail_peeked("key must be a string");
    return true;
  }
  if (c != ',') fail_peeked("expected `,` or `}`");
  ++index_;
  const int after = peek_token();
  if (after == '"') return true;
  if (after == '}') fail_peeked("trailing comma");
  if (after < 0) fail_peeked("EOF while parsing a value");
  fail_peeked("key must be a string");
}

// Expects the caller to have taken all keys, so a comma here is already an error.
void JsonReader::end_object() {
  const int c = peek_token();
  if (c == '}') {
    ++index_;
    return;
  }
  if (c == ',') fail_peeked("trailing comma");
  if (c < 0) fail_peeked("EOF while parsing an object");
  fail_peeked("trailing characters");
}

void JsonReader::settle_object() {
  if (peek_token() == '}') ++index_;
}

void JsonReader::fail_colon() const {
  if (peek_byte() < 0) fail_peeked("EOF while parsing an object");
  fail_peeked("expected `:`");
}

// Allows only whitespace after the finished document; a negative token means the end of the text.
void JsonReader::expect_end() {
  if (peek_token() >= 0) fail_peeked("trailing characters");
}

// Iterative, so that a value nested any depth cannot exhaust the stack: the
// open arrays and objects are kept in a list of their opening bytes.
void JsonReader::skip_value() {
  // Grows on the heap with the nesting, and enter is not called, so the recursion limit does not
  // apply to skipped values.
  std::vector<char> open;
  while (true) {
    // One value starts here.
    const int c = expect_value();
    bool opened = false;
    switch (c) {
      case 'n': ++index_; read_ident("ull"); break;
      case 't': ++index_; read_ident("rue"); break;
      case 'f': ++index_; read_ident("alse"); break;
      case '"': ++index_; skip_string(); break;
      case '[':
      case '{':
        ++index_;
        open.push_back(static_cast<char>(c));
        opened = true;
        break;
      default:
        if (c == '-' || is_digit(c)) {
          read_number_text(false);
        } else {
          fail_peeked("expected value");
        }
    }
    // After the value: close what ends here, then step to the next value.
    bool after_value = !opened;
    // Closes as many containers as end at this point: after the 1 in "[[1]]" it runs twice and
    // then returns with the list empty. A container just opened may close at once, as in "[]", but
    // needs no comma before its first value.
    while (true) {
      if (open.empty()) return;
      const char frame = open.back();
      const int next = peek_token();
      if (next < 0) fail_peeked(frame == '[' ? "EOF while parsing a list" : "EOF while parsing an object");
      if ((frame == '[' && next == ']') || (frame == '{' && next == '}')) {
        ++index_;
        open.pop_back();
        after_value = true;
        continue;
      }
      // A comma is due only after a finished value. In "[1,]" the comma is taken here and the
      // bracket then fails as the start of a value.
      if (after_value) {
        if (next != ',') fail_peeked(frame == '[' ? "expected `,` or `]`" : "expected `,` or `}`");
        ++index_;
      }
      break;
    }
    // Inside an object each value has a key in front, so the key and colon are consumed before the
    // outer loop reads the value.
    if (open.back() == '{') {
      const int key = peek_token();
      if (key < 0) fail_peeked("EOF while parsing an object");
      if (key != '"') fail_peeked("key must be a string");
      ++index_;
      skip_string();
      expect_colon();
    }
  }
}

}  // namespace tessaron::config_entity
