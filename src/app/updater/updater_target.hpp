#pragma once
// The update channel the user chose, kept under key "c" of the key-value store.
#include <array>
#include <string_view>

#include "command/core/command_call.hpp"
#include "command/core/enum_traits.hpp"

namespace tessaron::app::updater {

enum class AppUpdaterTarget { Patch, All, Beta };

// No value, a value that is no string, or another string reads as All; nothing
// is written back.
AppUpdaterTarget load_updater_target(command::AppHandle& handle);

// Stores the variant name and saves the store file.
prelude::Result<void> store_updater_target(command::AppHandle& handle, AppUpdaterTarget target);

// True when the pre-release part of the version (after the first "-", before
// any "+") contains "beta".
bool is_beta_version(std::string_view version);

}  // namespace tessaron::app::updater

template <>
struct tessaron::command::EnumTraits<tessaron::app::updater::AppUpdaterTarget> {
  static constexpr std::string_view table_name = "AppUpdaterTarget";
  static constexpr std::array<std::string_view, 3> names = {"Patch", "All", "Beta"};
};
