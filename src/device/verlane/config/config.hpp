#pragma once
// Moving a sheet-sensor device's settings between its context and the
// process-wide configuration store. Each operation takes the store's lock
// alone: the context is copied out under its own lock first, never both held.
#include <string>
#include <string_view>
#include <vector>

#include "app/config/config_store.hpp"
#include "device/verlane/context/context.hpp"
#include "device/verlane/events.hpp"

namespace tessaron::device::verlane::config {

inline constexpr std::string_view kLogTarget = "tessaron::device::verlane::config";

using app::config::AppConfigStore;

// A copy of the stored sheet entry, or the default with a warning; nothing is inserted.
SingleSheetConfig load_verlane_sheet_config(const std::string& hand_id,
                                            AppConfigStore& store = app::config::app_config_store());

// Puts the sheet entry in place, creating it when absent, and marks the store dirty.
void store_verlane_sheet_config(const std::string& hand_id, const SingleSheetConfig& config,
                                AppConfigStore& store = app::config::app_config_store());

// Writes the context's dongle entry and both sheet entries into the store.
void persist_verlane_context(const std::string& device_id, prelude::MutexLocked<VerlaneContext>& context,
                             AppConfigStore& store = app::config::app_config_store());

// The context of a device as set-up builds it: the stored dongle entry and
// both sheets' entries, or the defaults with their warnings.
VerlaneContext load_verlane_context(const std::string& device_id,
                                    AppConfigStore& store = app::config::app_config_store(),
                                    MonotonicTime now = MonotonicClock::now());

using VerlaneEventQueue = prelude::MutexLocked<std::vector<DeviceEventEntry>>;

// Queues PersistConfig, taking only the queue's lock.
void push_verlane_persist_config(VerlaneEventQueue& events);

}  // namespace tessaron::device::verlane::config
