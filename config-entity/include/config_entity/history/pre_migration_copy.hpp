#pragma once
// The copy of an older configuration file kept before it is migrated: beside
// the file, named after it with the old version appended ("config" of version
// 26 gives "config26"), holding the version line and the body.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "prelude/result.hpp"

namespace tessaron::config_entity::history {

std::filesystem::path pre_migration_copy_path(const std::filesystem::path& config_path, std::uint32_t version);

// Replaces an existing copy atomically. Errors: "Failed to create config file"
// or "Failed to write config file: <reason>".
prelude::Result<void> write_pre_migration_copy(const std::filesystem::path& config_path, std::uint32_t version,
                                               std::string_view body);

}  // namespace tessaron::config_entity::history
