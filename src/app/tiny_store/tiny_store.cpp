/*
 * Maps each flag to its one-letter key and passes reads and writes on to the store opened for the
 * file "data". Every get or set opens that store and rereads its file first.
 */
#include "app/tiny_store/tiny_store.hpp"

#include <array>

#include "app/config/data_path.hpp"
#include "app/context/context.hpp"
#include "prelude/error/failure.hpp"

namespace tessaron::app::tiny_store {

std::string_view tiny_store_key_name(TinyStoreKey key) {
  // Indexed by the enumerator's value, so the order must follow TinyStoreKey: UpdaterTarget is 1
  // and gives "c".
  static constexpr std::array<std::string_view, 4> names{"a", "c", "d", "e"};
  return names[static_cast<std::size_t>(key)];
}

std::shared_ptr<KeyValueStore> open_tiny_store() {
  const auto path = prelude::blocking::unwrap_optional_or_fatal(config::resolve_app_data_path("data"));
  auto store = KeyValueStore::open(path);
  // A failed reload, as with a missing file, does not keep the store from the caller.
  prelude::warn_on_error(store->reload());
  return store;
}

std::optional<boost::json::value> tiny_store_get(TinyStoreKey key) {
  return open_tiny_store()->get(tiny_store_key_name(key));
}

void tiny_store_set(TinyStoreKey key, boost::json::value value) {
  auto store = open_tiny_store();
  store->set(tiny_store_key_name(key), std::move(value));
  prelude::warn_on_error(store->save());
}

void record_app_version(std::string_view version) {
  context::mark_app_initialized();
  tiny_store_set(TinyStoreKey::InitializedVersion, boost::json::string(version));
}

}  // namespace tessaron::app::tiny_store
