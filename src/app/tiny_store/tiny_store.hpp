#pragma once
// The application flags kept in the file "data" of the data folder.
#include <memory>
#include <optional>
#include <string_view>

#include <boost/json/value.hpp>

#include "app/tiny_store/key_value_store.hpp"

namespace tessaron::app::tiny_store {

enum class TinyStoreKey { FirstLaunchMarker, UpdaterTarget, InitializedVersion, UsbDriverVersion };

// "a", "c", "d", "e".
std::string_view tiny_store_key_name(TinyStoreKey key);

// The store of "data"; without a usable data folder the fatal-error path.
std::shared_ptr<KeyValueStore> open_tiny_store();

std::optional<boost::json::value> tiny_store_get(TinyStoreKey key);

// Sets the value and saves at once; a failed save is logged and the value
// stays set in the open store.
void tiny_store_set(TinyStoreKey key, boost::json::value value);

// Marks the application initialised, then stores the program's version
// text under InitializedVersion.
void record_app_version(std::string_view version);

}  // namespace tessaron::app::tiny_store
