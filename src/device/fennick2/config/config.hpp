#pragma once
// Moving a second-generation device's settings between its context and the
// process-wide configuration store. Each operation takes the store's lock
// alone: callers copy out of the context first and never hold both.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/config/config_store.hpp"
#include "device/fennick2/context/context.hpp"

namespace tessaron::device::fennick2::config {

inline constexpr std::string_view kLogTarget = "tessaron::device::fennick2::config";

using app::config::AppConfigStore;

SharedConfig clone_fennick2_config(AppConfigStore& store = app::config::app_config_store());

// The stored glove entry, or the default with a warning.
SingleGloveConfig load_fennick2_hand_config(const std::string& glove_id,
                                            AppConfigStore& store = app::config::app_config_store());

// Writes the entry, creating it when absent, and marks the store dirty.
void store_fennick2_hand_config(const std::string& glove_id, const SingleGloveConfig& config,
                                AppConfigStore& store = app::config::app_config_store());

// What a device writes back: its dongle entry, both gloves and, when it
// changed them itself, the shared settings.
struct Fennick2PersistCopy {
  std::string device_id;
  DongleConfig dongle;
  std::string left_id;
  std::string right_id;
  SingleGloveConfig left;
  SingleGloveConfig right;
  std::optional<SharedConfig> shared;  // only when the device changed the shared section
};

Fennick2PersistCopy copy_for_persist(const Fennick2Context& context, const std::string& device_id,
                                     bool with_shared);

// Writes the copy. A written shared section moves the shared generation on,
// so every other device reloads it instead of writing its older copy over it.
void persist_fennick2_device(const Fennick2PersistCopy& copy, AppConfigStore& store = app::config::app_config_store());

// Counts every write of the shared section by any device of the family.
std::uint64_t shared_config_generation();

}  // namespace tessaron::device::fennick2::config
