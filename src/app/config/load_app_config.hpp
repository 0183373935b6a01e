#pragma once
// Start-up's loading of the configuration file into the store: a current file as it
// is, an older one migrated (its copy kept beside it first), a newer one through
// the current-version copy a later program left behind.
#include <filesystem>

#include "app/config/config_store.hpp"

namespace tessaron::app::config {

// Never fails: what cannot be read is logged and leaves the store as it was; what
// cannot be loaded is logged and puts the defaults in its place. The dirty flag is
// left alone, so nothing is written back until the configuration changes.
void load_app_config(const std::filesystem::path& config_path, AppConfigStore& store);

}  // namespace tessaron::app::config
