/*
 * Parses strict three-part semantic versions and orders them by precedence. parse_semver cuts off
 * the build label, then the pre-release, and requires three numbers in what is left. compare
 * depends on these checks: it orders numeric identifiers by length first, which holds only without
 * leading zeros.
 */
#include "app/updater/semver.hpp"

#include <charconv>
#include <vector>

namespace tessaron::app::updater {
namespace {

bool is_numeric(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::optional<std::uint64_t> parse_number(std::string_view s) {
  // "0" passes and "01" does not. A number beyond 64 bits fails in from_chars below.
  if (!is_numeric(s) || (s.size() > 1 && s.front() == '0')) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// Empty parts are kept for the callers to refuse: "1..2" gives three parts, and an empty text
// gives one empty part.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  for (;;) {
    auto pos = s.find(sep);
    parts.push_back(s.substr(0, pos));
    if (pos == std::string_view::npos) return parts;
    s.remove_prefix(pos + 1);
  }
}

// The flag is set for pre-releases only, so "1.0.0+001" is valid and "1.0.0-001" is not.
bool valid_identifiers(std::string_view s, bool numeric_without_leading_zero) {
  for (auto part : split(s, '.')) {
    if (part.empty()) return false;
    for (char c : part) {
      bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
      if (!ok) return false;
    }
    if (numeric_without_leading_zero && is_numeric(part) && part.size() > 1 && part.front() == '0') return false;
  }
  return true;
}

}  // namespace

std::optional<SemVer> parse_semver(std::string_view text) {
  SemVer v;
  // The build label goes first because it may contain dashes: "1.0.0+a-b" has no pre-release.
  if (auto plus = text.find('+'); plus != std::string_view::npos) {
    v.build = text.substr(plus + 1);
    if (!valid_identifiers(v.build, false)) return std::nullopt;
    text = text.substr(0, plus);
  }
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    v.pre_release = text.substr(dash + 1);
    if (!valid_identifiers(v.pre_release, true)) return std::nullopt;
    text = text.substr(0, dash);
  }
  auto numbers = split(text, '.');
  if (numbers.size() != 3) return std::nullopt;
  auto major = parse_number(numbers[0]), minor = parse_number(numbers[1]), patch = parse_number(numbers[2]);
  if (!major || !minor || !patch) return std::nullopt;
  v.major = *major;
  v.minor = *minor;
  v.patch = *patch;
  return v;
}

std::strong_ordering compare(const SemVer& a, const SemVer& b) {
  if (auto c = a.major <=> b.major; c != 0) return c;
  if (auto c = a.minor <=> b.minor; c != 0) return c;
  if (auto c = a.patch <=> b.patch; c != 0) return c;
  if (a.pre_release.empty() || b.pre_release.empty()) {
    // false orders before true, so "1.0.0-rc" is less than "1.0.0"; two versions without a
    // pre-release are equal.
    return a.pre_release.empty() <=> b.pre_release.empty();
  }
  auto pa = split(a.pre_release, '.'), pb = split(b.pre_release, '.');
  for (std::size_t i = 0; i < pa.size() && i < pb.size(); ++i) {
    bool na = is_numeric(pa[i]), nb = is_numeric(pb[i]);
    if (na && nb) {
      if (auto c = pa[i].size() <=> pb[i].size(); c != 0) return c;  // no leading zeros: longer is larger
      if (auto c = pa[i].compare(pb[i]) <=> 0; c != 0) return c;
    } else if (na != nb) {
      // A numeric identifier ranks below one with letters: "1.0.0-1" comes before "1.0.0-a".
      return na ? std::strong_ordering::less : std::strong_ordering::greater;
    } else if (auto c = pa[i].compare(pb[i]) <=> 0; c != 0) {
      return c;
    }
  }
  // All shared identifiers are equal here, so the longer list wins: "alpha" comes before
  // "alpha.1".
  return pa.size() <=> pb.size();
}

}  // namespace tessaron::app::updater
