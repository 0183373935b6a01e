#pragma once
// The key-value store "data" as the code above it reaches it: the program hands
// over the real store, tests an in-memory one.
#include <optional>
#include <string_view>

#include <boost/json/value.hpp>

#include "prelude/result.hpp"

namespace tessaron::app::tiny_store {

class TinyStoreAccess {
 public:
  virtual ~TinyStoreAccess() = default;
  // A copy of the value under a one-letter key.
  virtual std::optional<boost::json::value> tiny_store_get(std::string_view key) = 0;
  // Sets the value and saves the file; a failed save keeps the value in memory.
  virtual prelude::Result<void> tiny_store_set(std::string_view key, boost::json::value value) = 0;
};

}  // namespace tessaron::app::tiny_store
