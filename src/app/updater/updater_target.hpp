#pragma once
// The update channel the user chose, kept under key "c" of the key-value store.
#include <string_view>

#include "app/tiny_store/tiny_store_access.hpp"
#include "config_entity/vocabulary.hpp"

namespace tessaron::app::updater {

enum class AppUpdaterTarget { Patch, All, Beta };
TESSARON_ENUM(AppUpdaterTarget, Patch, All, Beta)

// No value, a value that is no string, or another string reads as All; nothing
// is written back.
AppUpdaterTarget load_updater_target(tiny_store::TinyStoreAccess& store);

// Stores the variant name and saves the store file.
prelude::Result<void> store_updater_target(tiny_store::TinyStoreAccess& store, AppUpdaterTarget target);

// True when the pre-release part of the version (after the first "-", before
// any "+") contains "beta".
bool is_beta_version(std::string_view version);

}  // namespace tessaron::app::updater
