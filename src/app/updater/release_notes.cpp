/*
 * Sorts release-note lines into an English and a Japanese section, and rewrites an RFC 3339 time
 * stamp for display. The stamp is read from left to right: read_digits and expect cut what they
 * matched from the front of one shared view, so the order of the calls is the grammar. A mismatch
 * or leftover text gives no result.
 */
#include "app/updater/release_notes.hpp"

#include <charconv>
#include <vector>

#include <fmt/format.h>

namespace tessaron::app::updater {
namespace {

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Only a "\r" that stands before "\n" is dropped; one at the end of an unterminated last line
    // stays.
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  return lines;
}

// Takes exactly count digits, so "123" read with a count of 2 leaves "3". On failure both s and
// out are unchanged.
bool read_digits(std::string_view& s, std::size_t count, int& out) {
  if (s.size() < count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  std::from_chars(s.data(), s.data() + count, out);
  s.remove_prefix(count);
  return true;
}

// Takes a single character; chars lists the alternatives, not a sequence.
bool expect(std::string_view& s, std::string_view chars) {
  if (s.empty() || chars.find(s.front()) == std::string_view::npos) return false;
  s.remove_prefix(1);
  return true;
}

}  // namespace

ReleaseNotes split_release_notes(std::string_view notes) {
  ReleaseNotes out;
  std::string* section = nullptr;
  for (auto line : split_lines(notes)) {
    // A marker only switches the target, so a repeated one appends to what its section already
    // holds.
    if (line == "__en_US__") section = &out.en;
    else if (line == "__ja_JP__") section = &out.ja;
    else if (section != nullptr) (*section += line) += '\n';
  }
  return out;
}

std::optional<std::string> render_publication_date(std::string_view s) {
  int year, month, day, hour, minute, second;
  if (!read_digits(s, 4, year) || !expect(s, "-") || !read_digits(s, 2, month) || !expect(s, "-") ||
      !read_digits(s, 2, day) || !expect(s, "Tt ") || !read_digits(s, 2, hour) || !expect(s, ":") ||
      !read_digits(s, 2, minute) || !expect(s, ":") || !read_digits(s, 2, second)) {
    return std::nullopt;
  }
  // Second 60 is let through because RFC 3339 allows it for leap seconds.
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
  // Trailing zeros are cut below: "500" becomes "5", while "000" and an absent fraction both
  // become "0". A dot without digits is refused.
  std::string fraction;
  if (!s.empty() && s.front() == '.') {
    s.remove_prefix(1);
    while (!s.empty() && s.front() >= '0' && s.front() <= '9') {
      fraction += s.front();
      s.remove_prefix(1);
    }
    if (fraction.empty()) return std::nullopt;
  }
  while (fraction.size() > 1 && fraction.back() == '0') fraction.pop_back();
  if (fraction.empty()) fraction.push_back('0');  // (assigning "0" trips a false -Wrestrict in GCC 12)
  // "Z" keeps these defaults and is shown as "+00:00:00".
  char sign = '+';
  int offset_hours = 0, offset_minutes = 0;
  if (!s.empty() && (s.front() == 'Z' || s.front() == 'z')) {
    s.remove_prefix(1);
  } else {
    sign = s.empty() ? '\0' : s.front();
    if (!expect(s, "+-") || !read_digits(s, 2, offset_hours) || !expect(s, ":") || !read_digits(s, 2, offset_minutes)) {
      return std::nullopt;
    }
    if (offset_hours > 23 || offset_minutes > 59) return std::nullopt;
  }
  if (!s.empty()) return std::nullopt;
  // The hour is not padded: "2025-03-23T09:05:00Z" gives "2025-03-23 9:05:00.0 +00:00:00".
  return fmt::format("{:04}-{:02}-{:02} {}:{:02}:{:02}.{} {}{:02}:{:02}:00", year, month, day, hour, minute, second,
                     fraction, sign, offset_hours, offset_minutes);
}

}  // namespace tessaron::app::updater
