#pragma once
// The English and Japanese sections of a release-note text, and the display
// form of a manifest's publication time.
#include <optional>
#include <string>
#include <string_view>

namespace tessaron::app::updater {

struct ReleaseNotes {
  std::string en;
  std::string ja;
  bool operator==(const ReleaseNotes&) const = default;
};

// Lines after a "__en_US__" or "__ja_JP__" line up to the next marker line,
// each followed by "\n"; lines before the first marker belong to no section.
ReleaseNotes split_release_notes(std::string_view notes);

// An RFC 3339 stamp as "2025-03-23 9:05:00.0 +09:00:00"; none when it does not parse.
std::optional<std::string> render_publication_date(std::string_view rfc3339);

}  // namespace tessaron::app::updater
