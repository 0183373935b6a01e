#pragma once
// Moving a first-generation device's settings between its context and the
// process-wide configuration store. Each operation takes the store's lock
// alone: the context is copied out under its own lock first, never both held.
#include <string>
#include <string_view>
#include <vector>

#include "app/config/config_store.hpp"
#include "device/fennick/context/context.hpp"
#include "device/fennick/events.hpp"

namespace tessaron::device::fennick::config {

inline constexpr std::string_view kLogTarget = "tessaron::device::fennick::config";

using app::config::AppConfigStore;

// A copy of the stored hand entry, or the default with a warning; nothing is inserted.
SingleGloveConfig load_fennick_glove_config(const std::string& hand_id,
                                            AppConfigStore& store = app::config::app_config_store());

// A copy of the stored dongle entry, or the default with a warning; nothing is inserted.
DongleConfig load_fennick_dongle_config(const std::string& device_id,
                                        AppConfigStore& store = app::config::app_config_store());

// Puts the hand entry in place, creating it when absent, and marks the store dirty.
void store_fennick_glove_config(const SingleGloveConfig& config, const std::string& hand_id,
                                AppConfigStore& store = app::config::app_config_store());

// Writes the context's dongle entry and both hand entries into the store.
void persist_fennick_context(const std::string& device_id, prelude::MutexLocked<FennickContext>& context,
                             AppConfigStore& store = app::config::app_config_store());

// The context of a device as set-up builds it: the stored dongle entry and
// both hands' entries (or the defaults, with their warnings) and a finger
// model for each hand (none from an empty factory: the hands stay at rest).
FennickContext load_fennick_context(const std::string& device_id, const FennickFingerModelFactory& models,
                                    AppConfigStore& store = app::config::app_config_store(),
                                    MonotonicTime now = MonotonicClock::now());

using FennickEventQueue = prelude::MutexLocked<std::vector<DeviceEventEntry>>;

// Queues PersistConfig, taking only the queue's lock.
void push_fennick_persist_config(FennickEventQueue& events);

}  // namespace tessaron::device::fennick::config
