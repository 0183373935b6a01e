#pragma once
// Unpacks a zip archive held in memory into an empty folder. Every entry is
// checked before anything is written: names that could land outside the
// folder, links, special files and encrypted entries refuse the whole archive,
// as do more entries or more unpacked bytes than the limits allow.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "prelude/result.hpp"

namespace tessaron::app::updater {

struct UnpackLimits {
  std::size_t max_entries = 0;
  std::uint64_t max_unpacked_bytes = 0;  // counted as the bytes come out, not as the archive announces them
};

// Regular files are written 0600, or 0700 when the archive marks them
// executable for their owner; folders 0700. Nothing is overwritten.
prelude::Result<void> unpack_zip(std::string_view archive, const std::filesystem::path& folder, UnpackLimits limits);

// Whether a name of the archive stays inside the folder it is unpacked into:
// relative, '/'-separated, without "." or ".." parts or empty parts (a folder's
// trailing '/' aside), without backslashes.
bool is_contained_entry_name(std::string_view name);

}  // namespace tessaron::app::updater
