#pragma once
// The lexical layer of the strict reader: a single-pass pull tokenizer over
// the body text that reports the first problem with its line and column.
//
// Failures travel as ReadFailure exceptions inside one read and leave it as
// one error (parse_json in json_read.hpp). A failure found by a typed rule
// that is not tied to a byte (a missing field, a duplicate key, an array too
// short) is raised unplaced and gets its position where the enclosing array
// or object is closed, as the error texts of the file format require.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessaron::config_entity {

struct ReadFailure {
  std::string message;
  std::optional<std::size_t> offset;  // byte offset the position is counted to
};

// A JSON number as written: an integer that fits 64 bits, or a double.
struct JsonNumber {
  enum class Kind { Unsigned, Signed, Float } kind = Kind::Unsigned;
  std::uint64_t unsigned_value = 0;
  std::int64_t signed_value = 0;
  double float_value = 0.0;
};

// "integer `5`", "floating point `1.5`": how a number is named in an error.
std::string describe_number(const JsonNumber& number);

class JsonReader {
 public:
  static constexpr int nesting_allowance = 128;

  explicit JsonReader(std::string_view text) : text_(text) {}

  // The next byte after whitespace, or -1 at the end of the text. Compact
  // text has no whitespace between tokens, so that case is checked inline.
  int peek_token() {
    if (index_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[index_]);
      if (c > ' ') return c;
    }
    return peek_after_whitespace();
  }
  void eat() { ++index_; }

  [[noreturn]] void fail_here(std::string message) const;   // counted to the reader's position
  [[noreturn]] void fail_peeked(std::string message) const; // the byte at the position included
  [[noreturn]] static void fail_unplaced(std::string message);
  // Gives an unplaced failure the reader's current position.
  void place(ReadFailure& failure) const;

  // "EOF while parsing a value" unless a token follows; returns it.
  int expect_value() {
    const int c = peek_token();
    if (c < 0) fail_peeked("EOF while parsing a value");
    return c;
  }
  // Reads the rest of true/false/null after its first byte.
  void read_ident(std::string_view rest);
  // After the opening quote: the decoded text, valid until the next string.
  std::string_view read_string();
  // At '-' or a digit.
  JsonNumber read_number();
  // Skips one well-formed value of any depth without using the allowance.
  void skip_value();
  // Fails with "invalid type: {found}, expected {what}", reading a scalar to
  // name it; "expected value" where no value starts.
  [[noreturn]] void fail_invalid_type(std::string_view expected);

  void enter();  // "[" or "{" about to be eaten
  void leave() { ++allowance_; }

  // Element and member steps; `first` is cleared once an element is read.
  bool next_element(bool& first);
  void end_array();
  bool next_key(bool& first);  // true: a key string starts here
  void end_object();
  void expect_colon() {
    if (peek_token() != ':') fail_colon();
    ++index_;
  }
  void expect_end();
  // What closing an array or object does to the position after a failure
  // inside it, before an unplaced failure is placed.
  void settle_array();
  void settle_object();

  std::string error_text(const ReadFailure& failure) const;

 private:
  int peek_byte() const { return index_ < text_.size() ? static_cast<unsigned char>(text_[index_]) : -1; }
  void skip_whitespace();
  int peek_after_whitespace();
  [[noreturn]] void fail_colon() const;
  // The first byte from `i` on that ends the plain run of a string: a quote,
  // a backslash or a control byte; the text's size if none does.
  std::size_t end_of_plain_run(std::size_t i) const;
  void read_escape();
  std::uint16_t read_hex4();
  void read_unicode_escape();
  JsonNumber read_number_text(bool keep_value);
  void skip_string();

  std::string_view text_;
  std::size_t index_ = 0;
  int allowance_ = nesting_allowance;
  std::string scratch_;
};

}  // namespace tessaron::config_entity
