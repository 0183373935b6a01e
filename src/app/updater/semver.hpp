#pragma once
// Semantic versions (major.minor.patch, optional pre-release and build label)
// and their precedence order.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessaron::app::updater {

struct SemVer {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::string pre_release;  // empty when none
  std::string build;        // ignored by the order
};

std::optional<SemVer> parse_semver(std::string_view text);

// Precedence: numbers first, then a version with a pre-release before the
// same version without one, pre-release identifiers compared one by one.
std::strong_ordering compare(const SemVer& a, const SemVer& b);

}  // namespace tessaron::app::updater
